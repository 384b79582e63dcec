#pragma once
// While the sound is muted (M, or the options screen), a crossed-out speaker at the top right of
// every picture, beside the frag count, so nobody wonders where the sound went. Drawing only.
void DrawMuteSign();
