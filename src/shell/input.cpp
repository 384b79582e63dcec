#include "shell/input.h"

#include "shell/menu_state.h"

KeyBindingSet Oneplayer{}, Twoplayers1{}, Twoplayers2{};

void RebindKey(int32_t index, int32_t key) {
  KeyBindingSet* set = index <= 7 ? &Oneplayer : index <= 17 ? &Twoplayers1 : &Twoplayers2;
  int k = index % 10;
  if (k < 1 || k > 7 || index > 27) return;
  set->Keys[k] = key;
  RebindIndex = 0;
}
