/*
 * Counts what each fighter does into its own slot. Events add to the totals as they happen, while
 * one call per frame after movement drives the life and stillness times. LifeFrames and
 * StillFrames restart at a respawn; the totals run on until the tally is cleared.
 */
#include "actors/tally.h"

#include <algorithm>

#include "core/fighters.h"
#include "core/state.h"
#include "world/sight_line.h"

namespace {
// A fighter that stands longer than this is stuck, not waiting for a shot.
constexpr int32_t StuckAfter = 100;

bool Enemies(const PlayerSlot& a, const PlayerSlot& b) { return &a != &b && a.Team != b.Team; }
}  // namespace

void ClearTally(PlayerSlot& s) {
  s.Kills = s.Deaths = s.Suicides = s.TeamKills = s.Captures = s.FlagPickups = 0;
  s.Shots = s.Hits = s.BlindShots = s.StuckTime = s.StillFrames = 0;
  s.LivingTime = s.LongestLife = s.LifeFrames = 0;
  s.LastHitFrame = -1;
  std::fill(std::begin(s.KillsBy), std::end(s.KillsBy), 0);
}

void TallyDeath(int victim, int killer, int32_t weapon) {
  PlayerSlot& v = Slots[victim];
  v.Deaths += 1;
  v.StillFrames = 0;
  if (!IsFighterSlot(killer) || killer == victim) {
    v.Suicides += 1;
    return;
  }
  PlayerSlot& k = Slots[killer];
  if (k.Team == v.Team) {
    k.TeamKills += 1;
    return;
  }
  k.Kills += 1;
  if (weapon >= 0 && weapon < WeaponCount) k.KillsBy[weapon] += 1;
}

void TallyShot(int slot) {
  PlayerSlot& s = Slots[slot];
  s.Shots += 1;
  for (int t = 1; t <= MaxSlots; ++t) {
    const PlayerSlot& e = Slots[t];
    // A single living enemy in clear line, measured 17 pixels above both positions, is enough;
    // only a full pass without one counts the shot as blind.
    if (e.Alive && Enemies(s, e) && ClearLine(s.X, s.Y - 17, e.X, e.Y - 17)) return;
  }
  s.BlindShots += 1;
}

void TallyHit(int attacker, int victim) {
  if (!IsFighterSlot(attacker) || !IsFighterSlot(victim)) return;
  PlayerSlot& a = Slots[attacker];
  // At most one hit per attacker and frame, so striking three enemies at once adds 1. The -1 set
  // by ClearTally lets a hit in frame 0 count.
  if (!Enemies(a, Slots[victim]) || a.LastHitFrame == Match.FrameCounter) return;
  a.LastHitFrame = Match.FrameCounter;
  a.Hits += 1;
}

void TallyRespawn(int slot) { Slots[slot].LifeFrames = Slots[slot].StillFrames = 0; }

void TallyMovement(int slot, bool moved) {
  PlayerSlot& s = Slots[slot];
  s.LivingTime += 1;
  s.LifeFrames += 1;
  s.LongestLife = std::max(s.LongestLife, s.LifeFrames);
  if (moved) {
    s.StillFrames = 0;
    return;
  }
  s.StillFrames += 1;
  // The wait is added in one go once it proves too long: 100 still frames add nothing, the 101st
  // adds 101, and 150 make 150.
  if (s.StillFrames == StuckAfter + 1) s.StuckTime += StuckAfter + 1;
  else if (s.StillFrames > StuckAfter + 1) s.StuckTime += 1;
}

void TallyFlagPickup(int slot) { Slots[slot].FlagPickups += 1; }
void TallyCapture(int slot) { Slots[slot].Captures += 1; }
