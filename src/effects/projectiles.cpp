/*
 * Flies bullets, bolts and orbs from muzzle to end inside the fixed pools of Projectiles. A spawn
 * fills a record from the shooter's slot; the update passes move it, test it against walls and
 * fighter boxes, and report hits through Harm, whose pointers must be set by then.
 * MarkProjectileVisibility writes the Visible flags, which decide only what is drawn: movement,
 * damage and random draws go on without them.
 */
#include "effects/projectiles.h"

#include "core/components.h"
#include "core/mathx.h"
#include "core/movers.h"
#include "platform/surface.h"
#include "core/random.h"
#include "effects/cells.h"
#include "effects/harm.h"
#include "effects/shots.h"
#include "effects/sound_at.h"
#include "effects/tuning.h"
#include "platform/app.h"
#include "world/view.h"

namespace {
// Found once, drawn every frame.
const SpriteName HhPicture("hh");
}  // namespace

ProjectileState Projectiles = {};

namespace {
const SpriteName ImpactNames[4] = {SpriteName("i1"), SpriteName("i1"), SpriteName("i2"), SpriteName("i3")};

bool BoxTestable(int slot, int owner) { return Slots[slot].Alive && slot != owner; }

// Every point of the way to the target, in fiftieths, lies in an empty cell.
bool LineClear(double x, double y, double tx, double ty) {
  // The walk starts at k = 1, so the starting point is not tested but the target is: from x 100 to
  // 200 it checks 102, 104 and so on up to 200.
  for (int k = 1; k <= 50; ++k)
    if (CellAt(x + (tx - x) * k / 50, y + (ty - y) * k / 50) != Empty) return false;
  return true;
}
}  // namespace

void AimDirection(const PlayerSlot& s, int e, double& ux, double& uy) {
  // Aim 0 points straight up and grows towards the side faced. With e 0 and Aim 64, facing left
  // takes step 128, about (-1, 0); facing right negates step 128, about (1, 0).
  if (s.Facing < 0) {
    ux = CosStep(192 - s.Aim - e);
    uy = SinStep(192 - s.Aim - e);
  } else {
    ux = -CosStep(s.Aim + e + 64);
    uy = -SinStep(s.Aim + e + 64);
  }
}

bool InBulletBox(int slot, int owner, double x, double y) {
  const PlayerSlot& p = Slots[slot];
  return BoxTestable(slot, owner) && p.X - BulletBoxHalfWidth < x && x < p.X + BulletBoxHalfWidth && p.Y - BulletBoxHeight < y &&
         y < p.Y;
}

bool InRocketBox(int slot, int owner, double x, double y) {
  const PlayerSlot& p = Slots[slot];
  return BoxTestable(slot, owner) && p.X - RocketBoxHalfWidth < x && x < p.X + RocketBoxHalfWidth && p.Y - RocketBoxHeight < y &&
         y < p.Y + RocketBoxBelow;
}

// The bottom needs no test of its own, since below the stored grid CellAt reads a ledge.
bool ShotStopped(double x, double y) { return CellAt(x, y) != Empty || x < 0 || x > 639 || y < 0; }

void SpawnBullet(int s) {
  Bullet& b = TakeRecord(Projectiles.Bullets, BulletPoolSize, Projectiles.BulletsUsed, [](const Bullet& r) { return !r.Active; });
  const PlayerSlot& p = Slots[s];
  double ux, uy;
  AimDirection(p, 0, ux, uy);
  b.Owner = s;
  b.Active = 1;
  b.Impact = 0;
  // Both forms lie half a turn (128 steps) from the flight direction: facing left flies along 192
  // - Aim, and 192 + 128 = 320.
  b.DrawAngle = p.Facing < 0 ? 320 - p.Aim : p.Aim + 64;
  b.VX = BulletSpeed * ux;
  b.VY = BulletSpeed * uy;
  b.X = p.X;
  b.Y = p.Y - MuzzleHeight;
  // Keeps the bullet undrawn in its first pass, which still moves it and can end it.
  b.LaunchFlag = 1;
}

void SpawnBolt(int s) {
  Bolt& b = TakeRecord(Projectiles.Bolts, BoltPoolSize, Projectiles.BoltsUsed, [](const Bolt& r) { return !r.Active; });
  const PlayerSlot& p = Slots[s];
  double ux, uy;
  AimDirection(p, 0, ux, uy);
  b.Active = 1;
  b.Owner = s;
  b.VX = BoltSpeed * ux;
  b.VY = BoltSpeed * uy;
  b.X = p.X;
  b.Y = p.Y - MuzzleHeight;
  b.LaunchFlag = 1;
  for (TrailPoint& t : b.Trail) {
    t.X = Round(b.X + 3 * b.VX);
    t.Y = Round(b.Y + 3 * b.VY);
  }
}

// VX and VY are not set here, because UpdateOrbs aims the orb when its charge ends, before its
// first move.
void SpawnOrb(int s) {
  Orb& o = TakeRecord(Projectiles.Orbs, OrbPoolSize, Projectiles.OrbsUsed, [](const Orb& r) { return !r.Active; });
  const PlayerSlot& p = Slots[s];
  o.Active = 1;
  o.Age = 0;
  o.Owner = s;
  o.X = p.X;
  o.Y = p.Y - MuzzleHeight;
  for (TrailPoint& t : o.Sparks) {
    t.X = Round(o.X);
    t.Y = Round(o.Y);
  }
}

void UpdateBullets() {
  Surface& screen = DXDraw1.Back;
  for (int i = 1; i <= Projectiles.BulletsUsed; ++i) {
    Bullet& b = Projectiles.Bullets[i];
    if (!b.Active) continue;
    if (b.Impact > 0) {
      b.Impact += 1;
      // Impact has already been raised, so a hit is first drawn at 2: 2 / 3 + 1 = 1, then 3 to 5
      // give 2 and 6 to 8 give 3. At 9 the index would leave the table, so BulletImpactFrames must
      // not exceed 8.
      if (b.Visible) DXImageList1.Draw(screen, ImpactNames[b.Impact / 3 + 1], Round(b.X - 7), Round(b.Y - 6), 0);
      if (b.Impact >= BulletImpactFrames) {
        // Not 0, or the flight steps below would move the spent bullet once more.
        b.Impact = -1;
        b.Active = 0;
      }
    }
    if (b.Impact == 0) {
      b.X += BulletStepsPerFrame * b.VX;
      b.Y += BulletStepsPerFrame * b.VY;
    }
    if (!b.LaunchFlag && b.Impact == 0 && b.Visible) {
      const MoverScope mover(MoverId(MoverBullet, i), b.X, b.Y);
      DXImageList1.DrawRotate(screen, HhPicture, Round(b.X), Round(b.Y), 6, 2, 0, 0.5, 0.5, b.DrawAngle);
    }
    // Walls come before fighters: a bullet stopped here has Impact 1, so the loop below strikes
    // nobody.
    if (b.Impact == 0 && ShotStopped(b.X, b.Y)) {
      PlaySoundAtPoint("w82", b.X, b.Y);
      b.Impact = 1;
    }
    b.LaunchFlag = 0;
    // The loop ends at the first hit, so where boxes overlap the lowest slot takes the bullet.
    for (int k = 1; k <= MaxSlots && b.Impact == 0; ++k) {
      if (!InBulletBox(k, b.Owner, b.X, b.Y)) continue;
      Harm.HitByWeapon(b.Owner, k, HeavyGun);
      if (Random(3) == 1) PlaySoundAtPoint("kvdead2", Slots[k].X, Slots[k].Y);
      b.Impact = 1;
    }
  }
}

void UpdateBolts() {
  Surface& screen = DXDraw1.Back;
  for (int i = 1; i <= Projectiles.BoltsUsed; ++i) {
    Bolt& b = Projectiles.Bolts[i];
    if (!b.Active) continue;
    if (b.LaunchFlag) {
      // Up to four extra steps on launch, with walls tested after each but fighters not; the usual
      // step below makes five in the first pass.
      for (int n = 0; n < 4; ++n) {
        b.X += b.VX;
        b.Y += b.VY;
        if (ShotStopped(b.X, b.Y)) {
          PlaySoundAtPoint("w82", b.X, b.Y);
          b.Active = 0;
          break;
        }
      }
      b.LaunchFlag = 0;
    }
    if (b.Active) {
      for (int n = 0; n < 3; ++n) {
        TrailPoint& t = b.Trail[Random(15)];
        t.X = Round(b.X) - 1 + Random(2);
        t.Y = Round(b.Y) - 1 + Random(2);
        t.Brightness = Random(250);
      }
    }
    b.X += b.VX;
    b.Y += b.VY;
    if (ShotStopped(b.X, b.Y)) {
      PlaySoundAtPoint("w82", b.X, b.Y);
      b.Active = 0;
    }
    for (int k = 1; k <= MaxSlots; ++k) {
      if (!InBulletBox(k, b.Owner, b.X, b.Y)) continue;
      Harm.HitByWeapon(b.Owner, k, BoltPistol);
      PlaySoundAtPoint("kvdead2", Slots[k].X, Slots[k].Y);
      b.Active = 0;
    }
    // The trail fades whether or not it is seen, so the view leaves the records alike on every
    // machine; only the pixels wait for it.
    for (TrailPoint& t : b.Trail) {
      if (t.Brightness > 0) t.Brightness -= 1;
      if (b.Visible) screen.SetPixel(t.X, t.Y, Rgb565(t.Brightness, t.Brightness, 0));
    }
  }
}

void UpdateOrbs() {
  Surface& screen = DXDraw1.Back;
  for (int i = 1; i <= Projectiles.OrbsUsed; ++i) {
    Orb& o = Projectiles.Orbs[i];
    if (!o.Active) continue;
    for (int n = 0; n < 8; ++n) {
      TrailPoint& t = o.Sparks[Random(40)];
      t.X = Round(o.X) - 4 + Random(9);
      t.Y = Round(o.Y) - 4 + Random(9);
      t.Brightness = Random(250);
    }
    o.Age += 1;
    if (o.Age == OrbChargeFrames) {
      // The charge leaves from where the firer stands now, the way it aims now.
      const PlayerSlot& p = Slots[o.Owner];
      double ux, uy;
      AimDirection(p, 0, ux, uy);
      o.VX = OrbSpeed * ux;
      o.VY = OrbSpeed * uy;
      o.X = p.X;
      o.Y = p.Y - MuzzleHeight;
    }
    // The pass that aims the orb stops here too, so it first moves and can strike one pass later.
    if (o.Age <= OrbChargeFrames) continue;
    o.X += o.VX;
    o.Y += o.VY;
    if (ShotStopped(o.X, o.Y)) {
      PlaySoundAtPoint("w0d", o.X, o.Y);
      o.Active = 0;
    }
    for (int k = 1; k <= MaxSlots; ++k) {
      const PlayerSlot& p = Slots[k];
      if (!p.Alive || k == o.Owner) continue;
      if (InBulletBox(k, o.Owner, o.X, o.Y)) {
        Harm.HitByWeapon(o.Owner, k, OrbCannon);
        PlaySoundAtPoint("kvdead2", p.X, p.Y);
        o.Active = 0;
      }
      double dx = o.X - p.X, dy = o.Y - p.Y;
      // The cheap distance test goes first, so the 50-point walk runs only for fighters within
      // reach. A direct hit above does not skip the arc: a fighter can take both in one pass.
      if (dx * dx + dy * dy < OrbArcReachSquared && LineClear(o.X, o.Y, p.X, p.Y - MuzzleHeight)) {
        // The shade is taken from the generator even when the orb is unseen; moving this under
        // Visible would put machines with different views out of step.
        screen.SetPenColor(0, 100 + Random(150), 0);
        if (o.Visible) {
          screen.MoveTo(Round(p.X), Round(p.Y - MuzzleHeight));
          screen.LineTo(Round(o.X), Round(o.Y));
        }
        Harm.HitByWeapon(o.Owner, k, OrbArc);
        if (Random(7) == 0) PlaySoundAtPoint("kvdead2", p.X, p.Y);
      }
    }
  }
}

void UpdateOrbSparks() {
  Surface& screen = DXDraw1.Back;
  for (int i = 1; i <= Projectiles.OrbsUsed; ++i) {
    Orb& o = Projectiles.Orbs[i];
    if (!o.Active || o.Age <= OrbChargeFrames) continue;
    // Faded seen or not, as the bolt trails are.
    for (TrailPoint& t : o.Sparks) {
      if (t.Brightness > 0) t.Brightness -= 1;
      if (o.Visible) screen.SetPixel(t.X, t.Y, Rgb565(0, t.Brightness, 0));
    }
  }
}

void MarkProjectileVisibility() {
  for (int i = 1; i <= Projectiles.BulletsUsed; ++i)
    if (Projectiles.Bullets[i].Active)
      Projectiles.Bullets[i].Visible = IsVisible(Projectiles.Bullets[i].X, Projectiles.Bullets[i].Y);
  for (int i = 1; i <= Projectiles.BoltsUsed; ++i)
    if (Projectiles.Bolts[i].Active) Projectiles.Bolts[i].Visible = IsVisible(Projectiles.Bolts[i].X, Projectiles.Bolts[i].Y);
  for (int i = 1; i <= Projectiles.OrbsUsed; ++i)
    if (Projectiles.Orbs[i].Active) Projectiles.Orbs[i].Visible = IsVisible(Projectiles.Orbs[i].X, Projectiles.Orbs[i].Y);
  // Rockets and grenades go by Flying alone, so one that is only blasting keeps the flag it had.
  for (int i = 1; i <= Projectiles.RocketsUsed; ++i)
    if (Projectiles.Rockets[i].Flying)
      Projectiles.Rockets[i].Visible = IsVisible(Projectiles.Rockets[i].X, Projectiles.Rockets[i].Y);
  for (int i = 1; i <= Projectiles.GrenadesUsed; ++i)
    if (Projectiles.Grenades[i].Flying)
      Projectiles.Grenades[i].Visible = IsVisible(Projectiles.Grenades[i].X, Projectiles.Grenades[i].Y);
}

void ClearProjectiles() { Projectiles = ProjectileState{}; }
