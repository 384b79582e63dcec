/*
 * Turns a press of the fire button into a shot. FireWeapon checks the weapon, ammunition and
 * delay, then Fire spends ammunition and either follows traces that hit at once or spawns a
 * projectile. The passes of the spinning and heavy guns call Fire directly, so they test the delay
 * themselves. Fire only starts the Charge of those two guns; their passes advance it. Trace ends
 * are left in Shots and the slot for the drawing passes.
 */
#include "actors/weapons.h"

#include <cstdlib>

#include "actors/damage.h"
#include "core/fighters.h"
#include "effects/sound_at.h"
#include "actors/tally.h"
#include "actors/weapon_tables.h"
#include "core/mathx.h"
#include "core/random.h"
#include "effects/projectiles.h"
#include "effects/shots.h"
#include "world/grid.h"
#include "world/powerups.h"

ShotState Shots = {};

namespace {
// The spinning gun's delay once its barrel turns fast (Charge above 40).
constexpr int32_t FastSpinDelay = 1;

// The screen limits also end the trace, whose loop has no step limit of its own.
bool StopsTrace(double x, double y) {
  int32_t c = MapCell(Round(x) / 10, Round(y) / 10, Platform);
  return c == Platform || c == Wall || x < 0 || x > 640 || y < 0 || y > 480;
}

void QuadSound(int s) {
  const PlayerSlot& p = Slots[s];
  bool due;
  // The fast guns sound on a random share of their shots. The Charge tests come first, so no
  // random number is drawn while a gun is still slow.
  switch (p.Weapon) {
    case MachineGun: due = Random(25) == 1; break;
    case SpinningGun: due = p.Charge > 20 && Random(28) == 1; break;
    case HeavyGun: due = p.Charge > 10 && Random(28) == 1; break;
    default: due = true;
  }
  if (due) PlaySoundAtPoint("quad", p.X, p.Y);
}

// The Charge limits match those in Fire, so winding up costs nothing.
void UseAmmo(PlayerSlot& p) {
  int w = p.Weapon;
  int32_t& a = p.Ammo[Weapons[w].Ammo];
  // The orb cannon's shot takes all it needs at once.
  const int32_t orbShot = Weapons[OrbCannon].MinAmmo;
  if (w == OrbCannon && a >= orbShot) a -= orbShot;
  if (w > BoltPistol && w != SpinningGun && w != HeavyGun && a > 0) {
    a -= 1;
    if (w == DoubleShotgun && a > 0) a -= 1;
  }
  if (w == HeavyGun && a > 0 && p.Charge > 0) a -= 1;
  if (w == SpinningGun && a > 0 && p.Charge > 20) a -= 1;
}

// Ten pellets fanned by the shells left; returns the last fighter hit.
int FirePellets(int s, int spread, int offset) {
  PlayerSlot& p = Slots[s];
  PelletRecord& r = Shots.Pellets[s];
  int lastHit = 0;
  for (int k = 1; k <= 10; ++k) {
    // The spread follows from the shells left, not from a random draw. With 9 left and spread 7,
    // offset 3, the first pellets get 0, 1, 2, 3, then -3. The double shotgun's 11 and 6 give -6
    // to 4, each pellet its own direction.
    int e = std::abs(k + p.Ammo[AmmoShells]) % spread - offset;
    int32_t x, y;
    int victim = Trace(s, e, true, x, y);
    p.TraceEndX = x;
    p.TraceEndY = y;
    r.Timer = 20;
    r.X[k] = x;
    r.Y[k] = y;
    if (victim) {
      HitByWeapon(s, victim, p.Weapon);
      lastHit = victim;
    }
  }
  return lastHit;
}

// One bullet trace of weapons 4 and 5; the hit sound comes with one hit in four.
int FireBulletTrace(int s, int e, bool& hitSound) {
  PlayerSlot& p = Slots[s];
  BulletRecord& r = Shots.BulletMarks[s];
  int victim = Trace(s, e, false, r.X, r.Y);
  if (victim) {
    HitByWeapon(s, victim, p.Weapon);
    if (Random(4) == 1) hitSound = true;
  }
  return victim;
}
}  // namespace

// Walls stop the trace from the first step, fighters only from the sixteenth. A fighter's box is
// 10 wide and 23 high above its position; where boxes overlap, the highest slot is hit.
int Trace(int s, int e, bool marksStart, int32_t& endX, int32_t& endY) {
  PlayerSlot& p = Slots[s];
  double dx, dy;
  AimDirection(p, e, dx, dy);
  double x = p.X, y = p.Y - 17;
  int hit = 0;
  for (int step = 1;; ++step) {
    x += dx;
    y += dy;
    if (step >= 16) {
      for (int k = 1; k <= MaxSlots; ++k) {
        const PlayerSlot& f = Slots[k];
        if (k != s && f.Alive && f.X - 5 < x && x < f.X + 5 && f.Y - 23 < y && y < f.Y) hit = k;
      }
    }
    if (marksStart && step == 15) {
      p.TraceStartX = Round(x);
      p.TraceStartY = Round(y);
    }
    if (hit || StopsTrace(x, y)) break;
  }
  endX = Round(x);
  endY = Round(y);
  return hit;
}

void SpawnCasing(int s) {
  const PlayerSlot& p = Slots[s];
  int i = 1;
  while (i < CasingPoolSize && Shots.Casings[i].Active) ++i;
  Casing& c = Shots.Casings[i];
  c.X = p.X;
  c.Y = p.Y - 21;
  // The result is not used, but the draw moves the random sequence on; without it all later
  // numbers would shift.
  Random(8);
  c.SpinFrame = 0;
  // Thrown upwards, and below backwards against the facing; UpdateCasings adds the fall.
  c.VY = -Random(600) / 1000.0;
  c.VX = -Random(900) / 1000.0 * p.Facing;
  c.SpinStep = -p.Facing;
  c.Active = true;
}

void FireWeapon(int s) {
  PlayerSlot& p = Slots[s];
  int w = p.Weapon;
  if (!IsWeapon(w)) return;
  // Tested before the delay, so an empty weapon clicks even while the delay still runs.
  if (!HasAmmoForShot(p, w)) {
    PlaySoundAtPoint("noammo", p.X, p.Y);
    return;
  }
  if (p.FireDelay != 0) return;
  Fire(s);
  // The two hold-to-fire guns get their sound from their own passes, when a shot really leaves.
  if (w != SpinningGun && w != HeavyGun) p.ShotSound = true;
}

void Fire(int s) {
  PlayerSlot& p = Slots[s];
  if (!IsWeapon(p.Weapon)) return;
  if (HoldsPowerUp(PowerUps.Quad, s)) QuadSound(s);
  if (!p.Alive) return;
  // A spinning gun that only winds up fires nothing yet.
  if (p.Weapon != SpinningGun || p.Charge > 20) TallyShot(s);
  // Comes before the traces, because their spread is taken from the ammunition left.
  UseAmmo(p);
  bool hitSound = false;
  int lastHit = 0;
  const int32_t delay = Weapons[p.Weapon].FireDelay;
  switch (p.Weapon) {
    case RailGun:
      // Trace moves the start only at step 15; a beam stopped sooner keeps this gun point as its
      // start.
      p.TraceStartX = Round(p.X);
      p.TraceStartY = Round(p.Y - 17);
      lastHit = Trace(s, 0, true, p.TraceEndX, p.TraceEndY);
      p.FireDelay = delay;
      if (lastHit) HitByWeapon(s, lastHit, RailGun);
      break;
    case MachineGun:
      SpawnCasing(s);
      // Chosen over the written rule: weapon 4 arms its mark too, so the view decides it.
      Shots.BulletMarks[s].Timer = 3;
      // The remainder sweeps the aim from -3 to 3 as rounds are used: 100 left gives -1, 99 gives
      // -2.
      lastHit = FireBulletTrace(s, std::abs(p.Ammo[AmmoRounds]) % 7 - 3, hitSound);
      p.FireDelay = delay;
      break;
    case SpinningGun:
      if (p.Charge == 0) p.Charge = 1;
      if (p.Charge > 20) {
        SpawnCasing(s);
        Shots.BulletMarks[s].Timer = 3;
        lastHit = FireBulletTrace(s, std::abs(p.Ammo[AmmoRounds]) % 9 - 5, hitSound);
        // The pass fires after the delays count down, so 1 gives a shot every frame and 2 one
        // every second frame.
        p.FireDelay = p.Charge > 40 ? FastSpinDelay : delay;
      }
      break;
    case HeavyGun:
      // Tested before Charge is set below, so the first call starts the gun without a shot, as
      // UseAmmo assumes.
      if (p.Charge > 0) {
        SpawnBullet(s);
        p.FireDelay = delay;
      }
      if (p.Charge == 0) p.Charge = 1;
      break;
    case BoltPistol:
      SpawnBolt(s);
      p.FireDelay = delay;
      break;
    case OrbCannon:
      SpawnOrb(s);
      p.FireDelay = delay;
      break;
    case RocketLauncher:
      SpawnRocket(s);
      p.FireDelay = delay;
      break;
    case GrenadeLauncher:
      SpawnGrenade(s);
      p.FireDelay = delay;
      break;
    case DoubleShotgun:
      p.FireDelay = delay;
      SpawnCasing(s);
      SpawnCasing(s);
      // Chosen: all ten marks of the double shotgun show.
      Shots.Pellets[s].Count = 10;
      lastHit = FirePellets(s, 11, 6);
      hitSound = lastHit != 0;
      break;
    case Shotgun:
      Shots.Pellets[s].Count = 5;
      p.FireDelay = delay;
      SpawnCasing(s);
      lastHit = FirePellets(s, 7, 3);
      hitSound = lastHit != 0;
      break;
  }
  // hitSound is set only with a hit, so lastHit names a real slot here.
  if (hitSound) PlaySoundAtPoint("kvdead2", Slots[lastHit].X, Slots[lastHit].Y);
}
