#pragma once
// The ten weapons and the seven ammunition kinds: their numbers, as a slot stores them, and one
// row each of what the fighters, the pickups, the drawing and the computer players know of them.
#include <cstdint>

#include "core/vocabulary.h"

struct HitInfo {
  int32_t Damage;
  int32_t BloodDrops;
};

struct WeaponInfo {
  const char* Name;
  int32_t Ammo;     // the kind it fires
  int32_t MinAmmo;  // the least a shot needs
  // Frames until the next shot; the spinning gun's is shorter once its barrel is fast.
  int32_t FireDelay;
  HitInfo Hit;
  const char* ShotSound;
  const char* PickupPicture;  // as it lies in the arena; the pistol never does
  int32_t PickupAmmo;         // what taking it up adds
  // In hand: the height of its picture and where the two hands hold it along the aim.
  int32_t Height, BackHand, FrontHand;
  // The computer players: the one they like best in hand, what lying in the arena is worth a
  // walk, and whether they can aim it (the grenades' arc is beyond them).
  int32_t BotPreference, PickupValue;
  bool AimedByBots;
};

inline constexpr WeaponInfo Weapons[WeaponCount] = {
    {"orb cannon", AmmoCells, 50, 90, {200, 150}, "w0", "w0", 50, 8, 0, 0, 10, 0, true},
    {"bolt pistol", AmmoNone, 0, 23, {20, 12}, "w1", "", 10, 7, 8, 2, 1, 0, true},
    {"shotgun", AmmoShells, 1, 25, {10, 6}, "w2", "w2", 10, 7, 7, -1, 16, 15, true},
    {"double shotgun", AmmoShells, 2, 40, {10, 6}, "w3", "w3", 10, 7, 7, -1, 1, 40, true},
    {"machine gun", AmmoRounds, 1, 4, {7, 6}, "w4", "ws4", 50, 5, 4, 0, 12, 20, true},
    {"spinning gun", AmmoRounds, 1, 2, {7, 6}, "w5", "w5", 50, 6, 5, -1, 15, 50, true},
    {"grenade launcher", AmmoGrenades, 1, 27, {110, 60}, "w6", "ws6", 5, 6, 5, -1, 0, 0, false},
    {"rocket launcher", AmmoRockets, 1, 25, {110, 90}, "w7", "w7", 5, 8, 7, -3, 20, 70, true},
    {"heavy gun", AmmoCells, 1, 4, {21, 24}, "w8", "w8", 50, 7, 6, -2, 18, 60, true},
    {"rail gun", AmmoSlugs, 1, 44, {150, 75}, "w9", "w9", 10, 7, 7, -2, 25, 70, true},
};
inline constexpr HitInfo OrbArcHit = {2, 6};

struct AmmoInfo {
  const char* Name;
  int32_t Cap;  // a living fighter never carries more
  int32_t PickupAmount;
  const char* PickupPicture;
};

inline constexpr AmmoInfo AmmoKinds[AmmoKindCount] = {
    {"none", 0, 0, ""},          {"shells", 50, 10, "ammo1"}, {"rounds", 250, 50, "ammo2"}, {"grenades", 30, 5, "ammo3"},
    {"rockets", 30, 5, "ammo4"}, {"slugs", 50, 10, "ammo5"},  {"cells", 250, 50, "ammo6"},
};

inline constexpr bool IsWeapon(int32_t w) { return w >= 0 && w < WeaponCount; }
// What a hit of weapon w (or the orb's arc) does; w must be one of them.
inline constexpr const HitInfo& HitOf(int32_t w) { return w == OrbArc ? OrbArcHit : Weapons[w].Hit; }
// Enough ammunition of weapon w's kind for one shot (the fighter record is a PlayerSlot).
template <typename Fighter>
constexpr bool HasAmmoForShot(const Fighter& f, int32_t w) {
  return f.Ammo[Weapons[w].Ammo] >= Weapons[w].MinAmmo;
}
