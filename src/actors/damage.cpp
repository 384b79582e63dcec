/*
 * Applies harm to fighters: it marks the victim, scales the damage for power-ups, spends armour
 * before health and records who did it. HitByWeapon wraps the weapon's details around RawDamage,
 * which other code can also reach alone through Harm. Health may fall below zero here, but Alive
 * is left as it is.
 */
#include "actors/damage.h"

#include <cmath>

#include "actors/death_effects.h"
#include "actors/kill_log.h"
#include "actors/tally.h"
#include "actors/weapon_tables.h"
#include "core/fighters.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/state.h"
#include "effects/harm.h"
#include "effects/particles.h"
#include "effects/sound_at.h"
#include "world/powerups.h"

void HitByWeapon(int attacker, int victim, int w) {
  if (!IsWeapon(w) && w != OrbArc) return;
  const HitInfo& hit = HitOf(w);
  PlayerSlot& v = Slots[victim];
  v.HitTimer = 10;
  v.HitBy = attacker;
  int32_t m = 1;
  if (HoldsPowerUp(PowerUps.Quad, attacker)) m = 3;
  // Tested after Quad, so God wins. With m at 0 the hit still bleeds and sets Killer.
  if (HoldsPowerUp(PowerUps.God, victim)) m = 0;
  const BloodBurst burst;
  for (int i = 0; i < hit.BloodDrops; ++i) {
    double x = v.X + Random(10) - 5;
    double y = v.Y - Random(9) - 10;
    SpawnBlood(v.Facing, x, y);
  }
  RawDamage(victim, attacker, m * hit.Damage);
  TallyHit(attacker, victim);
  KillLog.LastWeapon[victim] = w == OrbArc ? OrbCannon : w;
}

void RawDamage(int victim, int attacker, int32_t d) {
  ConfirmHit(attacker, victim);
  PlayerSlot& v = Slots[victim];
  if (v.Armour > 0) {
    // Armour 30 and d 40 give 30 - 60 = -30, so 30 / 1.5 = 20 reaches health and armour ends at 0.
    // Armour 100 would keep 40 and health would lose nothing.
    v.Armour -= Round(d * 1.5);
    d = 0;
  }
  if (v.Armour < 0) {
    d = Round(std::fabs(v.Armour / 1.5));
    v.Armour = 0;
  }
  v.Health -= d;
  v.Killer = attacker;
  TallyHit(attacker, victim);
  // A blast's splash: HitByWeapon names the weapon after this.
  KillLog.LastWeapon[victim] = -1;
}

namespace {
// The projectiles and blasts below harm fighters through these two. Set before main runs:
// whatever fires a projectile links this file, which holds HitByWeapon.
const bool HarmHandedDown = [] {
  Harm.HitByWeapon = HitByWeapon;
  Harm.RawDamage = RawDamage;
  return true;
}();
}  // namespace

void CountDownHitMarks() {
  for (int i = 1; i <= MaxSlots; ++i)
    if (Slots[i].HitTimer > 0) Slots[i].HitTimer -= 1;
}

void SpawnDeathGibs(int slot) { SpawnGibs(MeatLevel, Slots[slot].X, Slots[slot].Y); }
