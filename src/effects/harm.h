#pragma once
// How a projectile or a blast harms a fighter: through the fighters' own two operations
// (actors/damage.h: HitByWeapon, RawDamage), which the fighters' layer hands down here at
// start-up, since effects/ lies below it.
#include <cstdint>

struct FighterHarm {
  // A shot or projectile of weapon w (or the orb's arc) strikes the victim.
  void (*HitByWeapon)(int attacker, int victim, int w) = nullptr;
  // Plain loss of d points, armour first.
  void (*RawDamage)(int victim, int attacker, int32_t d) = nullptr;
};
extern FighterHarm Harm;
