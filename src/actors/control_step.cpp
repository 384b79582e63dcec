/*
 * Turns input records into action codes and carries them out. ControlStep reads each living
 * fighter's buttons and computer action, and FighterAction hands each code to the weapons or to
 * MovementAction. Fire buttons wait for a second pass, after every fighter's other actions.
 */
#include "actors/control_step.h"

#include "core/fighters.h"
#include "actors/movement.h"
#include "actors/weapon_actions.h"
#include "core/fighter_input.h"
#include "core/vocabulary.h"

void TakeAim(int slot) { Slots[slot].Aim = FighterInputs[slot].Aim; }

void FighterAction(int slot, int32_t code) {
  PlayerSlot& s = Slots[slot];
  if (!s.Alive && code != ActionFire) return;
  switch (code) {
    case ActionFire: FireAction(slot); return;
    case ActionNextWeapon:
      if (s.Charge == 0) NextWeaponAction(slot);
      return;
    default: MovementAction(s, code);
  }
}

void ControlStep() {
  for (int i = 1; i <= MaxSlots; ++i) {
    if (!Slots[i].Alive) continue;
    const bool* b = FighterInputs[i].Buttons;
    const int32_t d = FighterInputs[i].Action;
    if (b[ControlRight] && !b[ControlJump] && d == ActionNone) FighterAction(i, ActionStepRight);
    if (b[ControlLeft] && !b[ControlJump] && d == ActionNone) FighterAction(i, ActionStepLeft);
    // With right and jump held, the codes go out in this order: jump right, jump, steer right.
    if (b[ControlRight] && b[ControlJump]) FighterAction(i, ActionJumpRight);
    if (b[ControlLeft] && b[ControlJump]) FighterAction(i, ActionJumpLeft);
    if (b[ControlJump]) FighterAction(i, ActionJump);
    if (b[ControlLeft]) FighterAction(i, ActionSteerLeft);
    if (b[ControlRight]) FighterAction(i, ActionSteerRight);
    if (b[ControlNextWeapon]) FighterAction(i, ActionNextWeapon);
    if (d != ActionNone) FighterAction(i, d);
  }
  // No test of Alive: FighterAction lets fire through for a dead slot too.
  for (int i = 1; i <= MaxSlots; ++i)
    if (FighterInputs[i].Buttons[ControlFire]) FighterAction(i, ActionFire);
}
