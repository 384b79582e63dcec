#pragma once
// While the sound is muted (M, or the options screen), a crossed-out speaker in the top right
// corner of every picture, so nobody wonders where the sound went. Drawing only.
void DrawMuteSign();
