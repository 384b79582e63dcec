#pragma once
// One input record per fighter per frame: what the fighter's player asks of it. The local
// players, the computer players, the replay and the network fill it; the simulation reads it and
// takes out only what it uses up (a next-weapon press, a granted spawn request).
#include <cstdint>

#include "core/fields.h"
#include "core/state.h"
#include "core/vocabulary.h"

struct FighterInput {
  bool Buttons[ControlButtons + 1];  // by ControlButton; index 0 unused
  // The aim asked for. The fighter's own aim is simulated; TakeAim turns it to this one.
  int32_t Aim;
  int32_t Action;  // a computer player's jump, or ActionNone
  // A dead fighter's wish for a spawn point, 1-based; 0 none. A local match draws it when the
  // fire button of a dead fighter acts; it stays until the fighter is put into play.
  int32_t SpawnRequest;
};

template <typename V>
void Fields(V& v, FighterInput& in) {
  v.Input("buttons", in.Buttons), v.Input("aim", in.Aim), v.Input("action", in.Action);
  v.Input("spawnrequest", in.SpawnRequest);
}

extern FighterInput FighterInputs[MaxSlots + 1];  // index 0 unused

// Nobody presses anything: the buttons go up and a computer's jump is dropped.
inline void ReleaseInput(FighterInput& in) {
  for (int b = 1; b <= ControlButtons; ++b) in.Buttons[b] = false;
  in.Action = ActionNone;
}
inline void ReleaseAllInputs() {
  for (int i = 1; i <= MaxSlots; ++i) ReleaseInput(FighterInputs[i]);
}
