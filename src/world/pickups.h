#pragma once
// Things lying in the arena that a fighter takes by walking over them and that come back after a
// fixed time: health kits, weapons, armour, ammunition. Entries 1..200 of each list; a map fills
// at most the first 20 of each, the ones the frame updates, so nothing lies there that can
// never be taken.
#include <cstdint>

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

extern MedPickup MedPickups[PickupListSize + 1];
extern WeaponPickup WeaponPickups[PickupListSize + 1];
extern ArmourPickup ArmourPickups[PickupListSize + 1];
extern AmmoPickup AmmoPickups[PickupListSize + 1];
// Entries filled by the map, each at most WorkingPickups.
extern int32_t MedPickupCount, WeaponPickupCount, ArmourPickupCount, AmmoPickupCount;

// All four lists empty.
void ClearPickupLists();
// The cells the visibility test reads, from the pixel positions.
void FinishPickupCells();
// Phase 22: power-ups, the wearing off of extra health, kits, weapons, armour.
void ItemsPass();
// Phase 24: ammunition.
void AmmoPickupsPass();
