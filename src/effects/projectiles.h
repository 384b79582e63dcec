#pragma once
// The five kinds of flying shot, each in a fixed pool numbered from 1. A spawn takes the first
// free record below the last and overwrites the last when all are busy; the passes visit
// 1..UsedCount, which only ever grows.
#include <cstdint>

#include "core/fields.h"

struct TrailPoint {
  int32_t X, Y;
  int32_t Brightness;
};

struct Bullet {
  int32_t Owner;
  uint8_t LaunchFlag;
  uint8_t Active;
  double VX, VY;  // half of one frame's move
  double X, Y;
  int32_t Impact;  // 0 flying, 1..8 sparks, -1 spent
  int32_t DrawAngle;
  uint8_t Visible;
};

struct Bolt {
  int32_t Owner;
  uint8_t LaunchFlag;
  uint8_t Active;
  double X, Y;
  double VX, VY;
  uint8_t Visible;
  TrailPoint Trail[15];
};

struct Orb {
  uint8_t Visible;
  uint8_t Active;
  int32_t Owner;
  double X, Y;
  double VX, VY;
  int32_t Age;
  TrailPoint Sparks[40];
};

struct Rocket {
  uint8_t Visible;
  uint8_t LaunchFlag;
  int32_t Owner;
  int32_t DrawAngle;
  int32_t BlastKind;   // 1 floor burst, 0 air burst
  int32_t BlastFrame;  // 0 no blast
  TrailPoint Smoke[20];
  double X, Y, VX, VY;
  uint8_t Flying;
};

struct Grenade {
  uint8_t Visible;
  uint8_t LaunchFlag;
  int32_t Owner;
  int32_t DrawAngle;
  int32_t BlastKind;  // 1 while lying still
  int32_t Fuse;
  int32_t BlastFrame;
  TrailPoint Smoke[20];
  double X, Y, VX, VY;
  uint8_t Flying;
};

inline constexpr int BulletPoolSize = 300, BoltPoolSize = 100, OrbPoolSize = 100, RocketPoolSize = 100, GrenadePoolSize = 100;

template <typename V>
void Fields(V& v, TrailPoint& t) {
  v("x", t.X), v("y", t.Y), v("brightness", t.Brightness);
}
template <typename V>
void Fields(V& v, Bullet& b) {
  v("owner", b.Owner), v("launch", b.LaunchFlag), v("active", b.Active), v("vx", b.VX), v("vy", b.VY);
  v("x", b.X), v("y", b.Y), v("impact", b.Impact), v("drawangle", b.DrawAngle);
  v.Drawn("visible", b.Visible);
}
template <typename V>
void Fields(V& v, Bolt& b) {
  v("owner", b.Owner), v("launch", b.LaunchFlag), v("active", b.Active), v("x", b.X), v("y", b.Y);
  v("vx", b.VX), v("vy", b.VY), v("trail", b.Trail);
  v.Drawn("visible", b.Visible);
}
template <typename V>
void Fields(V& v, Orb& o) {
  v("owner", o.Owner), v("active", o.Active), v("x", o.X), v("y", o.Y), v("vx", o.VX), v("vy", o.VY);
  v("age", o.Age), v("sparks", o.Sparks);
  v.Drawn("visible", o.Visible);
}
template <typename V>
void Fields(V& v, Rocket& r) {
  v("launch", r.LaunchFlag), v("owner", r.Owner), v("drawangle", r.DrawAngle), v("blastkind", r.BlastKind);
  v("blastframe", r.BlastFrame), v("smoke", r.Smoke), v("x", r.X), v("y", r.Y), v("vx", r.VX), v("vy", r.VY);
  v("flying", r.Flying);
  v.Drawn("visible", r.Visible);
}
template <typename V>
void Fields(V& v, Grenade& g) {
  v("launch", g.LaunchFlag), v("owner", g.Owner), v("drawangle", g.DrawAngle), v("blastkind", g.BlastKind);
  v("fuse", g.Fuse), v("blastframe", g.BlastFrame), v("smoke", g.Smoke), v("x", g.X), v("y", g.Y);
  v("vx", g.VX), v("vy", g.VY), v("flying", g.Flying);
  v.Drawn("visible", g.Visible);
}

// A record counts as in the air while the passes still move or blast it.
inline bool InUse(const Bullet& b) { return b.Active != 0; }
inline bool InUse(const Bolt& b) { return b.Active != 0; }
inline bool InUse(const Orb& o) { return o.Active != 0; }
inline bool InUse(const Rocket& r) { return r.Flying != 0 || r.BlastFrame > 0; }
inline bool InUse(const Grenade& g) { return g.Flying != 0 || g.BlastFrame > 0; }

struct ProjectileState {
  Bullet Bullets[BulletPoolSize + 1];
  Bolt Bolts[BoltPoolSize + 1];
  Orb Orbs[OrbPoolSize + 1];
  Rocket Rockets[RocketPoolSize + 1];
  Grenade Grenades[GrenadePoolSize + 1];
  int32_t BulletsUsed, BoltsUsed, OrbsUsed, RocketsUsed, GrenadesUsed;
};
template <typename V>
void Fields(V& v, ProjectileState& p) {
  v.Pool("bullets", p.Bullets), v.Pool("bolts", p.Bolts), v.Pool("orbs", p.Orbs);
  v.Pool("rockets", p.Rockets), v.Pool("grenades", p.Grenades);
  v("bulletsused", p.BulletsUsed), v("boltsused", p.BoltsUsed), v("orbsused", p.OrbsUsed);
  v("rocketsused", p.RocketsUsed), v("grenadesused", p.GrenadesUsed);
}
extern ProjectileState Projectiles;

void SpawnBullet(int s);
void SpawnBolt(int s);
void SpawnOrb(int s);
void SpawnRocket(int s);
void SpawnGrenade(int s);

// The passes of the projectile phase; the frame runs them in order with other subsystems' steps
// between them.
void UpdateBullets();
void UpdateRocketBlasts();
void UpdateRockets();
void UpdateGrenadeBlasts();
void UpdateGrenades();
void UpdateOrbs();
void UpdateOrbSparks();
void UpdateGrenadeSmoke();
void UpdateRocketSmoke();
void UpdateBolts();

// The blast of a rocket (rocket rule) or a grenade: damage by distance to the feet, knockback.
void Splash(double bx, double by, int owner, bool rocketRule);

// Part of the line-of-sight pass: every record in use takes the view of its cell.
void MarkProjectileVisibility();
// Match start: every record empty, the pools counted from nothing.
void ClearProjectiles();
