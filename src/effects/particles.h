#pragma once
// Blood drops and gibs: fixed pools, their spawns and the passes that move and draw them.
#include <cstdint>

#include "core/fields.h"

inline constexpr int BloodPoolSize = 1000, GibPoolSize = 300;
// Only this many drops ever move and show; spawns past them wait for the next match.
inline constexpr int BloodShown = 100;

struct BloodDrop {
  double X, Y, VX, VY;
  int32_t Life;
  bool Active;
};

struct Gib {
  double X, Y, VX, VY;
  int32_t Angle;   // 256-step units
  int32_t Sprite;  // 1..4: "k1".."k4"
  bool Active;
};

template <typename V>
void Fields(V& v, BloodDrop& d) {
  v("x", d.X), v("y", d.Y), v("vx", d.VX), v("vy", d.VY), v("life", d.Life), v("active", d.Active);
}
template <typename V>
void Fields(V& v, Gib& g) {
  v("x", g.X), v("y", g.Y), v("vx", g.VX), v("vy", g.VY), v("angle", g.Angle), v("sprite", g.Sprite);
  v("active", g.Active);
}
inline bool InUse(const BloodDrop& d) { return d.Active; }
inline bool InUse(const Gib& g) { return g.Active; }

struct ParticleState {
  BloodDrop Blood[BloodPoolSize + 1];  // 1..1000
  Gib Gibs[GibPoolSize + 1];           // 1..300
  int32_t GibCount;                    // highest gib record used so far
};
template <typename V>
void Fields(V& v, ParticleState& p) {
  v.Pool("blood", p.Blood), v.Pool("gibs", p.Gibs), v("gibcount", p.GibCount);
}
extern ParticleState Particles;

// A drop thrown sideways the way the fighter faces.
void SpawnBlood(int32_t facing, double x, double y);
// While one lives, the drops spawned take the same records as ever, but the pool is searched once
// for them all rather than from its start for each: nothing may free a drop meanwhile.
class BloodBurst {
 public:
  BloodBurst();
  ~BloodBurst();
  BloodBurst(const BloodBurst&) = delete;
  BloodBurst& operator=(const BloodBurst&) = delete;
};
// A drop thrown along a 256-step angle (the heads shed these).
void SpawnDirectedBlood(double angle, double x, double y);
// `count` gibs around a fighter's feet; stops early once the last record was taken.
void SpawnGibs(int count, double x, double y);

void UpdateBlood();
void UpdateGibs();
void ClearParticles();
int ActiveBloodCount();
int ActiveGibCount();

// cos of whole degrees 0..359, exact literals: gibs fly by degrees.
extern const double CosDegreeTable[360];
