#pragma once
// The pointer in a match for a player who aims with it: the crosshair marks drawn where it
// points, and the pointer held inside the window while the match runs (let go in the menus,
// while the match stands still or asks to end, on the end screen and with the window in the
// background).

// Hands each local player's pointer to the aiming marks, before they are drawn.
void PointAimingMarks();
// Once a tick: holds the pointer in the window or lets it go.
void HoldPointerInMatch();
// Whether this tick's state wants the pointer held.
bool PointerHeldInMatch();
