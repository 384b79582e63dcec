#pragma once
// A fighter's input record into what the fighter does.

#include <cstdint>

// One FighterActionCode (core/vocabulary.h) for slot `slot`: fire and next weapon go to the
// weapons, the rest to its movement. A computer player's jump ActionBotJump + 2k - 1 goes right,
// + 2k left, at JumpSpeed[k].
void FighterAction(int slot, int32_t code);

// Sources of input call this where they have filled the record: the fighter's aim becomes the
// one asked for.
void TakeAim(int slot);
// Phase 15: every living fighter's buttons and computer action become actions, then fire for all.
void ControlStep();
