// Rockets and grenades: flight, bounces, fuse, their bursts and the splash that follows.
#include <algorithm>
#include <cmath>

#include "core/components.h"
#include "core/mathx.h"
#include "core/movers.h"
#include "core/random.h"
#include "effects/cells.h"
#include "effects/harm.h"
#include "effects/projectiles.h"
#include "effects/shots.h"
#include "effects/sound_at.h"
#include "effects/tuning.h"
#include "platform/app.h"
#include "platform/surface.h"
#include "world/view.h"

namespace {
// Found once, drawn every frame.
const SpriteName RllPicture("rll");
const SpriteName GranadePicture("granade");
// The index is BlastFrame / 3 + 1, so each picture lasts about three frames and entry 0 only fills
// the place below the first one used.
const SpriteName FloorBurst[8] = {SpriteName("b1"), SpriteName("b1"), SpriteName("b2"), SpriteName("b3"),
                                  SpriteName("b4"), SpriteName("b5"), SpriteName("b6"), SpriteName("b7")};
const SpriteName AirBurst[7] = {SpriteName("e1"), SpriteName("e1"), SpriteName("e2"), SpriteName("e3"),
                                SpriteName("e4"), SpriteName("e5"), SpriteName("e6")};

bool IsWall(int32_t cell) { return cell == Platform || cell == Wall; }

// A record stays taken while its burst is still playing, or a new shot would cut the burst short.
template <typename T>
bool RecordFree(const T& r) {
  return !r.Flying && r.BlastFrame == 0;
}

template <typename T>
void SeedSmoke(T& r, int32_t x, int32_t y) {
  // Each point starts at the muzzle, so no smoke from the record's earlier flight is left on the
  // screen.
  for (TrailPoint& p : r.Smoke) {
    p.X = x;
    p.Y = y;
    p.Brightness = 150 + Random(100);
  }
}

template <typename T>
void ReseedSmoke(T& r) {
  // Two points picked at random jump to the missile on each call while the others stay where they
  // were; that is what draws the trail out behind it.
  for (int n = 0; n < 2; ++n) {
    TrailPoint& p = r.Smoke[Random(20)];
    p.X = Random(5) + Round(r.X) - 3;
    p.Y = Random(5) + Round(r.Y) - 3;
    p.Brightness = Random(250);
  }
}

// One frame of a burst; `airSeen` decides whether an air burst shows.
template <typename T>
void StepBlast(T& r, bool floorSeen, bool airSeen) {
  Surface& screen = DXDraw1.Back;
  r.BlastFrame += 1;
  if (r.BlastKind == 1) {
    if (floorSeen) DXImageList1.Draw(screen, FloorBurst[std::min(r.BlastFrame / 3 + 1, 7)], Round(r.X - 15), Round(r.Y - 30), 0);
    // Going back to 0 ends the burst and frees the record. A burst starts at 1, so this comes on
    // the eighteenth call, or the sixteenth for an air burst.
    if (r.BlastFrame >= 19) r.BlastFrame = 0;
  } else {
    if (airSeen)
      DXImageList1.DrawRotate(screen, AirBurst[std::min(r.BlastFrame / 3 + 1, 6)], Round(r.X), Round(r.Y), 20, 20, 0, 0.5, 0.5,
                              0);
    if (r.BlastFrame >= 17) r.BlastFrame = 0;
  }
}

template <typename T>
void StepSmoke(T& r, uint16_t (*colour)(int32_t)) {
  Surface& screen = DXDraw1.Back;
  for (TrailPoint& p : r.Smoke) {
    // Points fade even while out of sight, so a trail that comes into view has its right age.
    if (p.Brightness > 1) p.Brightness -= 1;
    if (r.Visible) screen.SetPixel(p.X, p.Y, colour(p.Brightness));
  }
}

// The four probes around a grenade turn it away from whatever wall they touch.
void Probe(Grenade& g) {
  // The sign is set, not flipped. A grenade still touching the left wall on the next probe keeps
  // moving right, where a flip would send it back in.
  if (IsWall(CellAt(g.X + 5, g.Y))) g.VX = -std::fabs(g.VX);
  if (IsWall(CellAt(g.X - 5, g.Y))) g.VX = std::fabs(g.VX);
  if (IsWall(CellAt(g.X, g.Y - 5))) g.VY = std::fabs(g.VY);
  if (IsWall(CellAt(g.X, g.Y + 5))) g.VY = -std::fabs(g.VY);
}
}  // namespace

namespace {
// Rockets and grenades leave the gun the same way; `rightOffset` is their angle below the aim
// when facing right (the grenade leaves one step higher).
template <typename T>
void Launch(T& r, int s, int32_t rightOffset, double speed) {
  const PlayerSlot& p = Slots[s];
  // For the rocket's offset of 64 the two sides mirror each other: aim 64 gives 0 facing right and
  // 128 facing left, aim 74 gives 10 and 118.
  int32_t d = p.Facing < 0 ? 192 - p.Aim : p.Aim - rightOffset;
  r.X = p.X;
  r.Y = p.Y - MuzzleHeight;
  // The flag marks the first update, in which the missile is carried further than usual to get
  // clear of the gun.
  r.LaunchFlag = 1;
  r.Owner = s;
  SeedSmoke(r, Round(r.X), Round(r.Y));
  r.VX = speed * CosStep(d);
  r.VY = speed * SinStep(d);
  r.Flying = 1;
  r.DrawAngle = d;
}
}  // namespace

void SpawnRocket(int s) {
  Launch(TakeRecord(Projectiles.Rockets, RocketPoolSize, Projectiles.RocketsUsed, RecordFree<Rocket>), s, 64, RocketSpeed);
}

void SpawnGrenade(int s) {
  Grenade& g = TakeRecord(Projectiles.Grenades, GrenadePoolSize, Projectiles.GrenadesUsed, RecordFree<Grenade>);
  // A grenade that came to rest leaves BlastKind at 1, so a reused record must be set back to the
  // air burst.
  g.BlastKind = 0;
  g.Fuse = GrenadeFuse;
  Launch(g, s, 65, GrenadeSpeed);
}

void UpdateRocketBlasts() {
  for (int i = 1; i <= Projectiles.RocketsUsed; ++i) {
    Rocket& r = Projectiles.Rockets[i];
    // A rocket's air burst is judged by a point ten pixels below it, its floor burst by the
    // record's own flag.
    if (r.BlastFrame > 0) StepBlast(r, r.Visible, IsVisible(r.X, r.Y + 10));
  }
}

void UpdateGrenadeBlasts() {
  for (int i = 1; i <= Projectiles.GrenadesUsed; ++i) {
    Grenade& g = Projectiles.Grenades[i];
    if (g.BlastFrame > 0) StepBlast(g, g.Visible, g.Visible);
  }
}

void UpdateRockets() {
  Surface& screen = DXDraw1.Back;
  for (int i = 1; i <= Projectiles.RocketsUsed; ++i) {
    Rocket& r = Projectiles.Rockets[i];
    if (!r.Flying) continue;
    // The rocket isn't drawn in its launch update, when it still stands at the gun.
    if (!r.LaunchFlag && r.Visible) {
      const MoverScope mover(MoverId(MoverRocket, i), r.X, r.Y);
      DXImageList1.DrawRotate(screen, RllPicture, Round(r.X), Round(r.Y), 10, 6, 0, 0.5, 0.5, r.DrawAngle);
    }
    // The launch update makes four moves instead of one. Each is tested on its own, so the rocket
    // can't skip over a player or wall in between.
    int moves = r.LaunchFlag ? 4 : 1;
    r.LaunchFlag = 0;
    for (int n = 0; n < moves && r.Flying; ++n) {
      ReseedSmoke(r);
      r.X += r.VX;
      r.Y += r.VY;
      // The loop goes on after a hit, so players who overlap at this point are each harmed.
      for (int k = 1; k <= MaxSlots; ++k) {
        if (!InRocketBox(k, r.Owner, r.X, r.Y)) continue;
        PlaySoundAtPoint("bum", r.X, r.Y);
        Harm.HitByWeapon(r.Owner, k, RocketLauncher);
        r.Flying = 0;
        r.BlastKind = 0;
        r.BlastFrame = 1;
      }
      int32_t cell = CellAt(r.X, r.Y);
      if (IsWall(cell) || r.X < 0 || r.X > 640 || r.Y < 0) {
        PlaySoundAtPoint("bum", r.X, r.Y);
        r.Flying = 0;
        // The splash takes the point of impact, before Y is moved below to place the picture.
        Splash(r.X, r.Y, r.Owner, true);
        r.BlastFrame = 1;
        if (r.VY > 0) {
          // Falling onto a ledge: the burst stands on the cell line.
          r.BlastKind = cell == Wall ? 0 : 1;
          // Rounded down to the cell line and then 3 pixels on: 247 becomes 243.
          r.Y = (Round(r.Y) / 10) * 10 + 3;
        } else {
          r.BlastKind = 0;
        }
      }
    }
  }
}

void UpdateGrenades() {
  Surface& screen = DXDraw1.Back;
  for (int i = 1; i <= Projectiles.GrenadesUsed; ++i) {
    Grenade& g = Projectiles.Grenades[i];
    if (!g.Flying) continue;
    if (g.LaunchFlag) {
      // The launch adds one whole move, before gravity, on top of the usual one below; it is cut
      // in ten so that Probe can turn the grenade off a wall close to the gun.
      for (int n = 0; n < 10; ++n) {
        g.X += g.VX / 10;
        g.Y += g.VY / 10;
        Probe(g);
      }
      g.LaunchFlag = 0;
    }
    if (g.Visible) {
      const MoverScope mover(MoverId(MoverGrenade, i), g.X, g.Y);
      DXImageList1.DrawRotate(screen, GranadePicture, Round(g.X), Round(g.Y), 10, 4, 0, 0.5, 0.5, g.DrawAngle);
    }
    ReseedSmoke(g);
    // The limit is tested before adding, so the fall can end up to one GrenadeGravity above it.
    if (g.VY < GrenadeFallLimit) g.VY += GrenadeGravity;
    g.DrawAngle += Round(g.VX * 5);
    for (int k = 1; k <= MaxSlots; ++k) {
      // A slow grenade passes players by; one of its two speeds must be above GrenadeHitSpeed to
      // hit.
      if (!InRocketBox(k, g.Owner, g.X, g.Y) || (std::fabs(g.VX) <= GrenadeHitSpeed && std::fabs(g.VY) <= GrenadeHitSpeed))
        continue;
      // A grenade's blast hurts as a rocket's does.
      Harm.HitByWeapon(g.Owner, k, RocketLauncher);
      g.Flying = 0;
      g.BlastKind = 0;
      g.BlastFrame = 1;
      PlaySoundAtPoint("kvdead2", Slots[k].X, Slots[k].Y);
      PlaySoundAtPoint("w6b", Slots[k].X, Slots[k].Y);
    }
    // Kept to tell a bounce afterwards: whatever turned or stopped the grenade in the ten steps
    // shows as a difference.
    double vx = g.VX, vy = g.VY;
    // Ten small steps keep a fast grenade from jumping a thin wall between probes: at speed 12 it
    // moves 1.2 pixels at a time.
    for (int n = 0; n < 10; ++n) {
      g.X += g.VX / 10;
      g.Y += g.VY / 10;
      Probe(g);
      if (g.X < 0) {
        g.VX = std::fabs(g.VX);
        g.X = 0;
      }
      if (g.X > 640) {
        g.VX = -std::fabs(g.VX);
        g.X = 640;
      }
      if (g.Y > 470) g.VX = g.VY = 0;
    }
    if (g.VX != vx || g.VY != vy) {
      if (std::fabs(g.VX) > 0 || std::fabs(g.VY) > 0.5) PlaySoundAtPoint("w61", g.X, g.Y);
      // The loss is taken once per update, however many walls were touched in it.
      g.VX = g.VX / GrenadeBounceLoss;
      g.VY = g.VY / GrenadeBounceLoss;
      if (std::fabs(g.VX) < GrenadeRestSpeed && std::fabs(g.VY) < GrenadeRestSpeed) {
        g.VX = g.VY = 0;
        // At rest the grenade lies on something, so its burst will be the floor one.
        g.BlastKind = 1;
      }
    }
    if (g.Fuse >= 0) {
      // A fuse of 3 bursts on the third update.
      g.Fuse -= 1;
      if (g.Fuse == 0) {
        g.Flying = 0;
        PlaySoundAtPoint("w6b", g.X, g.Y);
        Splash(g.X, g.Y, g.Owner, false);
        g.BlastFrame = 1;
        // Moved down only after the sound and the splash have used the true point; the floor burst
        // is drawn upwards from here.
        g.Y = Round(g.Y) + 9;
      }
    }
  }
}

void UpdateGrenadeSmoke() {
  for (int i = 1; i <= Projectiles.GrenadesUsed; ++i)
    if (Projectiles.Grenades[i].Flying) StepSmoke(Projectiles.Grenades[i], [](int32_t b) { return Rgb565(b, b, b); });
}

void UpdateRocketSmoke() {
  for (int i = 1; i <= Projectiles.RocketsUsed; ++i)
    if (Projectiles.Rockets[i].Flying) StepSmoke(Projectiles.Rockets[i], [](int32_t b) { return Rgb565(b, 50, 0); });
}

void Splash(double bx, double by, int owner, bool rocketRule) {
  for (int k = 1; k <= MaxSlots; ++k) {
    PlayerSlot& p = Slots[k];
    if (!p.Alive) continue;
    double d2 = (p.X - bx) * (p.X - bx) + (p.Y - by) * (p.Y - by);
    if (d2 >= SplashReachSquared) continue;
    // Strength falls with the square of the distance: full at the centre, nearly nothing at the
    // edge of the reach.
    int32_t m = SplashReachSquared - Round(d2);
    bool firer = k == owner;
    // Firers take less from their own rocket: at m = 900 it is 100 for them and 225 for others.
    // Grenades make no such difference.
    Harm.RawDamage(k, owner, rocketRule && firer ? m / 9 : m / 4);
    PlaySoundAtPoint("kvdead2", p.X, p.Y);
    if (m > 200 && !OnFeet(p.Pose)) {
      p.Pose = PoseRolling;
      p.Frame = 1;
      // Up is negative. At m = 900 others are thrown by 9 and the rocket's firer by 2.5 + 1.8 =
      // 4.3; the fixed 2.5 gives even a weak blast of one's own some lift.
      p.VY -= rocketRule && firer ? 2.5 + m / 500.0 : m / 100.0;
    }
  }
}
