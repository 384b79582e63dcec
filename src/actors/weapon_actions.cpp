/*
 * Carries out the fire and next-weapon presses of a slot, leaving the shot itself to FireWeapon.
 */
#include "actors/weapon_actions.h"

#include "actors/slots.h"
#include "actors/weapon_tables.h"
#include "actors/weapons.h"
#include "core/fighter_input.h"
#include "core/vocabulary.h"

void FireAction(int slot) {
  if (!Slots[slot].Alive) {
    RequestSpawn(slot);
    return;
  }
  FireWeapon(slot);
}

void NextWeaponAction(int slot) {
  PlayerSlot& s = Slots[slot];
  // A weapon still winding up or down cannot be put away.
  if (s.Charge != 0) return;
  int start = IsWeapon(s.Weapon) ? s.Weapon : BoltPistol;
  for (int n = 1; n <= WeaponCount; ++n) {
    // The numbers wrap, so after 9 comes 0; the last try is the starting weapon itself.
    int w = (start + n) % WeaponCount;
    if (s.HasWeapon[w] && HasAmmoForShot(s, w)) {
      s.Weapon = w;
      break;
    }
  }
  // The press is used up: a held button selects one weapon.
  if (slot >= 1 && slot <= MaxSlots) FighterInputs[slot].Buttons[ControlNextWeapon] = false;
}
