#pragma once
// A fighter's input record into what the fighter does.

// Sources of input call this where they have filled the record: the fighter's aim becomes the
// one asked for.
void TakeAim(int slot);
// Phase 15: every living fighter's buttons and computer action become actions, then fire for all.
void ControlStep();
