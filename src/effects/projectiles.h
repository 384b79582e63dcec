#pragma once
// The five kinds of flying shot, each in a fixed pool numbered from 1. A spawn takes the first
// free record below the last and overwrites the last when all are busy; the passes visit
// 1..UsedCount, which only ever grows.
#include <cstdint>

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

inline constexpr int BulletPoolSize = 300, BoltPoolSize = 100, OrbPoolSize = 100, RocketPoolSize = 100,
                     GrenadePoolSize = 100;

extern Bullet Bullets[BulletPoolSize + 1];
extern Bolt Bolts[BoltPoolSize + 1];
extern Orb Orbs[OrbPoolSize + 1];
extern Rocket Rockets[RocketPoolSize + 1];
extern Grenade Grenades[GrenadePoolSize + 1];
extern int32_t BulletsUsed, BoltsUsed, OrbsUsed, RocketsUsed, GrenadesUsed;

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
// Match start: nothing flies any more; blasts under way finish.
void ClearProjectiles();
