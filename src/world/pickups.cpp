#include "world/pickups.h"

#include "core/random.h"
#include "core/vocabulary.h"
#include "core/state.h"
#include "world/grid.h"
#include "world/powerups.h"

PickupState Pickups = {};

namespace {
// The next entry of a list, or none once the working entries are full: a pickup the frame
// never visits would lie there for ever and still draw the computer players.
template <typename P>
P* Append(P (&list)[PickupListSize + 1], int32_t& count) {
  if (count >= WorkingPickups) return nullptr;
  P& p = list[++count];
  p = P{};
  p.Present = true;
  return &p;
}

template <typename P>
void Clear(P (&list)[PickupListSize + 1], int32_t& count) {
  for (P& p : list) p = P{};
  count = 0;
}

template <typename P>
void SetCells(P (&list)[PickupListSize + 1], int32_t count) {
  for (int i = 1; i <= count; ++i) {
    list[i].CellX = static_cast<uint8_t>(list[i].X / 10);
    list[i].CellY = static_cast<uint8_t>(list[i].Y / 10);
  }
}

}  // namespace

void ClearPickupLists() {
  Clear(Pickups.MedPickups, Pickups.MedPickupCount);
  Clear(Pickups.WeaponPickups, Pickups.WeaponPickupCount);
  Clear(Pickups.ArmourPickups, Pickups.ArmourPickupCount);
  Clear(Pickups.AmmoPickups, Pickups.AmmoPickupCount);
}

void RegisterPickup(int32_t code, int col, int row) {
  if (code >= CellSmallHealth && code <= CellLargeHealth) {
    const int32_t amount = code == CellSmallHealth ? 5 : code == CellHealth ? 10 : 12;
    if (MedPickup* m = Append(Pickups.MedPickups, Pickups.MedPickupCount)) {
      m->Amount = amount;
      m->X = col * 10 + 5;
      m->Y = row * 10 + 10 - amount;
    }
  } else if (code >= CellOrbCannon && code <= CellRailGun) {
    if (WeaponPickup* w = Append(Pickups.WeaponPickups, Pickups.WeaponPickupCount)) {
      w->Weapon = code == CellOrbCannon ? OrbCannon : code - (CellOrbCannon - 1);
      w->X = col * 10 - 2;
      w->Y = row * 10;
    }
  } else if (code >= CellFirstAmmo && code <= CellLastAmmo) {
    // The phase is drawn even for a pickup past the working ones, so the tiles after it look
    // the same whatever the map's count.
    const int32_t phase = Random(256);
    if (AmmoPickup* a = Append(Pickups.AmmoPickups, Pickups.AmmoPickupCount)) {
      a->Kind = code - (CellFirstAmmo - 1);
      a->Phase = phase;
      a->X = col * 10 + 5;
      a->Y = row * 10 + 5;
    }
  } else if (code >= CellFirstArmour && code <= CellLastArmour) {
    const int32_t phase = Random(256);
    if (ArmourPickup* a = Append(Pickups.ArmourPickups, Pickups.ArmourPickupCount)) {
      a->Kind = code - (CellFirstArmour - 1);
      a->Phase = phase;
      a->X = col * 10 + 5;
      a->Y = row * 10 + 4;
    }
  } else if (code == CellQuad) {
    PlacePowerUp(PowerUps.Quad, col, row);
  } else if (code == CellGod) {
    PlacePowerUp(PowerUps.God, col, row);
  }
}

void FinishPickupCells() {
  SetCells(Pickups.MedPickups, Pickups.MedPickupCount);
  SetCells(Pickups.WeaponPickups, Pickups.WeaponPickupCount);
  SetCells(Pickups.ArmourPickups, Pickups.ArmourPickupCount);
  SetCells(Pickups.AmmoPickups, Pickups.AmmoPickupCount);
}
