#pragma once
// Firing: the shot of the weapon in hand, the instant-hit traces, the hold-to-fire weapons 5
// and 8, the firing sounds, shell casings and the marks the traces leave on screen.
#include <cstdint>

#include "core/fields.h"
#include "core/state.h"

// Where the last pellets of a slot's shotgun ended; drawn while the timer runs.
struct PelletRecord {
  int32_t Count;  // marks drawn: 5 for the shotgun, all 10 for the double shotgun
  bool Visible;
  int32_t X[11], Y[11];  // 1..10
  int32_t Timer;
};

// The end of the last bullet trace of weapons 4 and 5.
struct BulletRecord {
  int32_t X, Y;
  int32_t Timer;  // 3 once either has fired; the view follows the mark while it is set
  bool Visible;
};

struct Casing {
  double X, Y, VX, VY;
  int32_t SpinStep;   // -1 or +1
  int32_t SpinFrame;  // 0..7
  bool Active;
};

inline constexpr int CasingPoolSize = 1000;

template <typename V>
void Fields(V& v, PelletRecord& p) {
  v("count", p.Count), v("x", p.X), v("y", p.Y), v("timer", p.Timer);
  v.Drawn("visible", p.Visible);
}
template <typename V>
void Fields(V& v, BulletRecord& b) {
  v("x", b.X), v("y", b.Y), v("timer", b.Timer);
  v.Drawn("visible", b.Visible);
}
template <typename V>
void Fields(V& v, Casing& c) {
  v("x", c.X), v("y", c.Y), v("vx", c.VX), v("vy", c.VY), v("spinstep", c.SpinStep), v("spinframe", c.SpinFrame);
  v("active", c.Active);
}
// A shotgun's marks count only while they are shown; a trace mark always.
inline bool InUse(const PelletRecord& p) { return p.Timer > 0; }
inline bool InUse(const BulletRecord&) { return true; }
inline bool InUse(const Casing& c) { return c.Active; }

struct ShotState {
  PelletRecord Pellets[MaxSlots + 1];
  BulletRecord BulletMarks[MaxSlots + 1];
  Casing Casings[CasingPoolSize + 1];
};
template <typename V>
void Fields(V& v, ShotState& s) {
  v.Pool("pellets", s.Pellets), v.Pool("bulletmarks", s.BulletMarks), v.Pool("casings", s.Casings);
}
extern ShotState Shots;

// The fire action of a living fighter: "noammo" without enough rounds, else a shot when ready.
void FireWeapon(int s);
// One shot of the weapon in hand; weapons 5 and 8 are also fired by their own passes.
void Fire(int s);
// Follows one trace from the gun point; returns the fighter hit (0 none) and the end point.
// With `marksStart` the trace start moves to the point after the 15 steps no fighter can be hit.
int Trace(int s, int e, bool marksStart, int32_t& endX, int32_t& endY);
void SpawnCasing(int s);

// Phase 26: the firing sounds that are due, then every fire delay counts down.
void WeaponSoundsAndDelays();
// A fighter that dies in the frame it fires keeps its shot pending (the replays and the hash
// hold that, so it stays) until the sound pass of its next spawn; this says the pending shot
// is a dead fighter's, so that pass lets it go unheard. Only the sound reads it.
extern bool ShotOfTheDead[MaxSlots + 1];
// Phase 28: weapon 8 fires while its button is held.
void HeldBulletGunPass();
// Phase 30, after the view outline and the auras: casings, then the trace marks and the passes
// of weapons 4 and 5.
void UpdateCasings();
void DrawTraces();

// Before the fighters are drawn: no living fighter carries more of a kind than its cap, seen or
// not, since what one machine sees must not change the match.
void CapAmmunition();

// Part of the line-of-sight pass: the shot records and traces take the view of their ends.
void MarkShotVisibility();
// Match start: casings gone, trace marks stopped.
void ClearShots();
