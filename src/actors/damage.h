#pragma once
// Harm reaches a fighter only through these two; projectiles and blasts call them too.
#include <cstdint>

#include "actors/weapon_tables.h"

// A shot or projectile of weapon w (or the orb's arc, OrbArc) strikes the victim: mark,
// power-ups, blood, then damage.
void HitByWeapon(int attacker, int victim, int w);
// After the corner marks are drawn: every running hit mark counts down one frame.
void CountDownHitMarks();
// Plain loss of d points; armour takes it first at one and a half times. Always sets Killer.
void RawDamage(int victim, int attacker, int32_t d);
