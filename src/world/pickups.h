#pragma once
// Things lying in the arena that a fighter takes by walking over them and that come back after a
// fixed time: health kits, weapons, armour, ammunition. Entries 1..200 of each list; a map fills
// at most the first 20 of each, the ones the frame updates, so nothing lies there that can
// never be taken.
#include <cstdint>

#include "core/fields.h"

inline constexpr int PickupListSize = 200, WorkingPickups = 20;

struct MedPickup {
  int32_t Amount;  // 5, 10 or 12
  uint8_t CellX, CellY;
  int32_t Countdown;
  int32_t X, Y;
  bool Present;
};

struct WeaponPickup {
  int32_t Weapon;  // 0, 2..9
  int32_t Countdown;
  int32_t X, Y;
  bool Present;
  uint8_t CellX, CellY;
};

struct ArmourPickup {
  int32_t Phase;  // bobbing, 0..255
  int32_t Kind;   // 1..3
  int32_t Countdown;
  int32_t X, Y;
  bool Present;
  uint8_t CellX, CellY;
};

struct AmmoPickup {
  int32_t Phase;
  int32_t Kind;  // 1..6
  uint8_t CellX, CellY;
  int32_t Countdown;
  int32_t X, Y;
  bool Present;
};

template <typename V>
void Fields(V& v, MedPickup& p) {
  v("amount", p.Amount), v("cellx", p.CellX), v("celly", p.CellY), v("countdown", p.Countdown);
  v("x", p.X), v("y", p.Y), v("present", p.Present);
}
template <typename V>
void Fields(V& v, WeaponPickup& p) {
  v("weapon", p.Weapon), v("countdown", p.Countdown), v("x", p.X), v("y", p.Y), v("present", p.Present);
  v("cellx", p.CellX), v("celly", p.CellY);
}
template <typename V>
void Fields(V& v, ArmourPickup& p) {
  v("phase", p.Phase), v("kind", p.Kind), v("countdown", p.Countdown), v("x", p.X), v("y", p.Y);
  v("present", p.Present), v("cellx", p.CellX), v("celly", p.CellY);
}
template <typename V>
void Fields(V& v, AmmoPickup& p) {
  v("phase", p.Phase), v("kind", p.Kind), v("cellx", p.CellX), v("celly", p.CellY), v("countdown", p.Countdown);
  v("x", p.X), v("y", p.Y), v("present", p.Present);
}

struct PickupState {
  MedPickup MedPickups[PickupListSize + 1];
  WeaponPickup WeaponPickups[PickupListSize + 1];
  ArmourPickup ArmourPickups[PickupListSize + 1];
  AmmoPickup AmmoPickups[PickupListSize + 1];
  // Entries filled by the map, each at most WorkingPickups.
  int32_t MedPickupCount, WeaponPickupCount, ArmourPickupCount, AmmoPickupCount;
};
template <typename V>
void Fields(V& v, PickupState& p) {
  v("medcount", p.MedPickupCount), v("weaponcount", p.WeaponPickupCount), v("armourcount", p.ArmourPickupCount);
  v("ammocount", p.AmmoPickupCount), v("med", p.MedPickups), v("weapon", p.WeaponPickups);
  v("armour", p.ArmourPickups), v("ammo", p.AmmoPickups);
}
extern PickupState Pickups;

// All four lists empty.
void ClearPickupLists();
// A pickup code of the map (11..35, 41 or 42) at cell (col, row), as the background's scan
// meets it: its list entry, and the numbers it draws, in the scan's order.
void RegisterPickup(int32_t code, int col, int row);
// The cells the visibility test reads, from the pixel positions.
void FinishPickupCells();
