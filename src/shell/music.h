#pragma once
// The music for what the screen shows: the menu theme in the front end, a match track from a
// match's start to its end; each match takes the next track. Reads the match mode only.
void UpdateMusic();
