#pragma once
#include <cstdint>

// A set of seven keys (1 left, 2 jump, 3 right, 4/5 aim up/down, 6 fire, 7 next weapon) and the
// mouse switch that hands aim, fire and next weapon to the mouse.
struct KeyBindingSet {
  int32_t Keys[8];  // index 1..7; 0 unbound
  bool Mouse;
};
extern KeyBindingSet Oneplayer, Twoplayers1, Twoplayers2;

// The key press that answers a waiting rebinding (1..7, 11..17, 21..27) replaces that key.
void RebindKey(int32_t rebindIndex, int32_t key);
