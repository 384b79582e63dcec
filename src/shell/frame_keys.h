#pragma once
// Phases 2..5 of a tick: the keys that act before a frame (quit, the overlay, Escape, pause,
// mute, the score panel).

// False when no frame runs this tick: the window cannot be drawn on, or the match stands still
// (its still picture is shown).
bool FrameKeys();
