#pragma once
// The pointer of a player who aims with it is held inside the window while the match runs (let
// go in the menus, while the match stands still or asks to end, on the end screen and with the
// window in the background).
// Once a tick: holds the pointer in the window or lets it go.
void HoldPointerInMatch();
// Whether this tick's state wants the pointer held.
bool PointerHeldInMatch();
