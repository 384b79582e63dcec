#pragma once
// What the projectile passes share: taking a record, the aim of a shooter, the fighter boxes.
#include <cstdint>

#include "core/fighters.h"

// The lowest free record of 1..n-1, else record n; `used` follows the highest taken.
template <typename T, typename IsFree>
T& TakeRecord(T* pool, int n, int32_t& used, IsFree isFree) {
  int i = 1;
  while (i < n && !isFree(pool[i])) ++i;
  if (i > used) used = i;
  return pool[i];
}

// One pixel along the shooter's aim turned by e steps, mirrored by its facing.
void AimDirection(const PlayerSlot& s, int e, double& ux, double& uy);

// Bullets, bolts and orbs hit a body of 10 x 23 above the feet; rockets and grenades a larger one.
bool InBulletBox(int slot, int owner, double x, double y);
bool InRocketBox(int slot, int owner, double x, double y);

// The end of bullets, bolts and orbs: anything but an empty cell, or the screen's sides and top.
bool ShotStopped(double x, double y);
