#pragma once
// Harm reaches a fighter only through these two; projectiles and blasts call them too.
#include <cstdint>

// Damage and blood drops of a hit, by weapon; index 10 is the orb's arc.
inline constexpr int32_t WeaponDamage[11] = {200, 20, 10, 10, 7, 7, 110, 110, 21, 150, 2};
inline constexpr int32_t WeaponBloodDrops[11] = {150, 12, 6, 6, 6, 6, 60, 90, 24, 75, 6};

// A shot or projectile of weapon w strikes the victim: mark, power-ups, blood, then damage.
void HitByWeapon(int attacker, int victim, int w);
// Plain loss of d points; armour takes it first at one and a half times. Always sets Killer.
void RawDamage(int victim, int attacker, int32_t d);
