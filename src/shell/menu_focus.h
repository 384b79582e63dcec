#pragma once
// The menus without a mouse: the arrow keys and a game controller take the pointer from control
// to control, Enter (the pad's A) clicks where it points, Escape (B) goes back. Every control a
// screen draws offers itself, at rest, so the keys reach only what is on show.
#include <cstdint>

namespace menu {
// A control drawn this tick: its hit area at rest. `steps`: Left and Right step its value (a
// right and a left click) instead of moving away from it.
void Offer(int32_t left, int32_t top, int32_t right, int32_t bottom, bool steps = false);
}  // namespace menu

// Before the screen runs: the keys and pads into pointer moves and one tick's click.
void MenuKeysBeforeScreen();
// After it: this tick's controls are the ones the next keys move between; a click the keys gave
// is let go.
void MenuKeysAfterScreen();
