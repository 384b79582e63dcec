#include "actors/weapon_actions.h"

#include "actors/slots.h"
#include "actors/weapon_tables.h"
#include "actors/weapons.h"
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
  if (s.Charge != 0) return;
  int start = s.Weapon >= 0 && s.Weapon <= 9 ? s.Weapon : 1;
  for (int n = 1; n <= 10; ++n) {
    int w = (start + n) % 10;
    if (s.HasWeapon[w] && s.Ammo[AmmoKind[w]] >= MinAmmo[w]) {
      s.Weapon = w;
      break;
    }
  }
  if (slot >= 1 && slot <= MaxSlots) Controls[slot][ControlNextWeapon] = false;
}
