#include "world/pickups.h"

#include "core/random.h"
#include "core/vocabulary.h"
#include "core/state.h"
#include "world/map_objects.h"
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
  Clear(MedPickups, MedPickupCount);
  Clear(WeaponPickups, WeaponPickupCount);
  Clear(ArmourPickups, ArmourPickupCount);
  Clear(AmmoPickups, AmmoPickupCount);
}

void RegisterPickup(int32_t code, int col, int row) {
  if (code >= 30 && code <= 32) {
    const int32_t amount = code == 30 ? 5 : code == 31 ? 10 : 12;
    if (MedPickup* m = Append(MedPickups, MedPickupCount)) {
      m->Amount = amount;
      m->X = col * 10 + 5;
      m->Y = row * 10 + 10 - amount;
    }
  } else if (code >= 11 && code <= 19) {
    if (WeaponPickup* w = Append(WeaponPickups, WeaponPickupCount)) {
      w->Weapon = code == 11 ? OrbCannon : code - 10;
      w->X = col * 10 - 2;
      w->Y = row * 10;
    }
  } else if (code >= 20 && code <= 25) {
    // The phase is drawn even for a pickup past the working ones, so the tiles after it look
    // the same whatever the map's count.
    const int32_t phase = Random(256);
    if (AmmoPickup* a = Append(AmmoPickups, AmmoPickupCount)) {
      a->Kind = code - 19;
      a->Phase = phase;
      a->X = col * 10 + 5;
      a->Y = row * 10 + 5;
    }
  } else if (code >= 33 && code <= 35) {
    const int32_t phase = Random(256);
    if (ArmourPickup* a = Append(ArmourPickups, ArmourPickupCount)) {
      a->Kind = code - 32;
      a->Phase = phase;
      a->X = col * 10 + 5;
      a->Y = row * 10 + 4;
    }
  } else if (code == 41) {
    PlacePowerUp(Quad, col, row);
  } else if (code == 42) {
    PlacePowerUp(God, col, row);
  }
}

void FinishPickupCells() {
  SetCells(MedPickups, MedPickupCount);
  SetCells(WeaponPickups, WeaponPickupCount);
  SetCells(ArmourPickups, ArmourPickupCount);
  SetCells(AmmoPickups, AmmoPickupCount);
}
