#include "bots/bots.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/fighters.h"
#include "actors/tuning.h"
#include "actors/weapon_tables.h"
#include "bots/navigation.h"
#include "core/fighter_input.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "rules/control_points.h"
#include "rules/flags.h"
#include "world/grid.h"
#include "world/pickups.h"
#include "world/powerups.h"

GoalCandidate Candidates[MaxCandidates] = {};
int32_t CandidateCount = 0;

namespace {
constexpr double Pi = 3.141592653589793;

// A skill outside 1..5 (a damaged replay's set-up) plays as the nearest level.
int32_t SkillOf(const PlayerSlot& s) { return std::clamp(s.Skill, 1, 5); }

// Uniform in [0, 1).
double Unit() { return InputRandom(65536) / 65536.0; }

bool InPickupRange(int32_t index) { return index >= 1 && index <= WorkingPickups; }

void Walk(int slot, int dir) {
  FighterInputs[slot].Buttons[dir > 0 ? ControlRight : ControlLeft] = true;
}

// A detour onto a pickup right beside the bot: straight there, no jump.
void StepOnto(int slot, int32_t target) {
  const int32_t x = Round(Slots[slot].X);
  if (x == target) return;
  bool* b = FighterInputs[slot].Buttons;
  b[ControlRight] = x < target;
  b[ControlLeft] = x > target;
  b[ControlJump] = false;
  FighterInputs[slot].Action = ActionNone;
}

// A goal on another platform that no route reaches would hold the bot still until the rare
// chance re-plan. From a spot on no platform nothing is known, so everything counts.
bool OutOfReach(const PlayerSlot& s, double x, double y) {
  const int here = PlatformAt(s.X, s.Y), there = PlatformAt(x, y);
  return here != 0 && there != here && HopDistance[here][there] >= MaxRouteHops;
}

void AddCandidate(const PlayerSlot& s, double x, double y, int32_t score, int32_t index, char kind) {
  if (CandidateCount >= MaxCandidates || OutOfReach(s, x, y)) return;
  // Things on the bot's own level count three times; things near it a little more.
  if (std::abs(s.X - x) < 150 && std::abs(Round(s.Y) - Round(y)) < 5) score *= 3;
  else if (std::abs(s.X - x) < 200 && std::abs(s.Y - y) < 200) score += 100;
  Candidates[CandidateCount++] = GoalCandidate{x, y, score, index, kind};
}

bool PickupGoalGone(const BotWork& b) {
  if (b.GoalKind != 'b' && b.GoalKind != 'w' && b.GoalKind != 'm') return false;
  if (!InPickupRange(b.GoalIndex)) return true;
  if (b.GoalKind == 'b') return !Pickups.ArmourPickups[b.GoalIndex].Present;
  if (b.GoalKind == 'w') return !Pickups.WeaponPickups[b.GoalIndex].Present;
  return !Pickups.MedPickups[b.GoalIndex].Present;
}

bool NeedsNewGoal(PlayerSlot& s) {
  BotWork& b = s.BotState;
  bool replan = PickupGoalGone(b);
  if (b.GoalKind == 'q' && PowerUps.Quad.Taken) replan = true;
  if (b.GoalKind == 'a') {
    if (!IsFighterSlot(b.GoalIndex)) {
      replan = true;
    } else {
      const PlayerSlot& t = Slots[b.GoalIndex];
      if (!t.InAir && InputRandom(2) == 0) {
        b.GoalX = t.X;
        b.GoalY = t.Y;
      }
      if (InputRandom(1000) == 0 || !t.Alive) replan = true;
    }
  }
  if (!b.Following && std::abs(s.X - b.GoalX) < 2.5) replan = true;
  if (b.GoalKind == 'j') replan = true;
  if (InputRandom(2000) == 0) replan = true;
  return replan;
}

void Detours(int slot) {
  PlayerSlot& s = Slots[slot];
  auto near = [&](int32_t px, int32_t py, double reach) {
    return std::abs(px + 5 - s.X) < reach && std::abs(py + 10 - s.Y) < 5;
  };
  for (int i = 1; i <= WorkingPickups; ++i) {
    const AmmoPickup& a = Pickups.AmmoPickups[i];
    if (a.Present && near(a.X, a.Y, 30)) StepOnto(slot, a.X + 5);
  }
  for (int i = 1; i <= WorkingPickups; ++i) {
    const WeaponPickup& w = Pickups.WeaponPickups[i];
    if (w.Present && near(w.X, w.Y, 35)) {
      StepOnto(slot, w.X + 5);
      s.BotState.PauseTimer = 0;
    }
  }
  for (int i = 1; i <= WorkingPickups; ++i) {
    const ArmourPickup& a = Pickups.ArmourPickups[i];
    if (a.Present && near(a.X, a.Y, 30) && s.Armour < 50 * a.Kind + 50) {
      StepOnto(slot, a.X + 5);
      s.BotState.PauseTimer = 0;
    }
  }
}

// The jump onto platform `to`, or the walk to its take-off cell. False when no jump of `from`
// lands there.
bool TowardsJump(int slot, int from, int to) {
  PlayerSlot& s = Slots[slot];
  int32_t action = 0, column = 0;
  if (!NextJump(Round(s.X), from, to, action, column)) return false;
  // A jump into nowhere is no way to the corner point of a bot with nothing to do.
  if (to == 0) return true;
  const int32_t jx = 10 * column + 5;
  const int32_t x = Round(s.X);
  // A fighter on the ground stands on the 2.5 grid, so here it is exactly on the take-off
  // point the jump was simulated from; the bot never moves itself, only its buttons do.
  if (x == jx) FighterInputs[slot].Action = action;
  else Walk(slot, jx > x ? 1 : -1);
  return true;
}

// The next platform of the route being followed, the route shortened when the bot has
// reached its first entry; `goal` when there is no route.
int NextOnRoute(BotWork& b, int here, int goal) {
  if (!b.Following) return goal;
  // A followed route always holds two platforms or more; anything else is no route.
  if (b.PathLength < 2) {
    b.Following = 0;
    return goal;
  }
  if (here != b.Path[0]) return b.Path[0];
  std::copy(b.Path + 1, b.Path + 20, b.Path);
  b.Path[19] = 0;
  b.PathLength -= 1;
  if (b.PathLength == 1) b.Following = 0;
  return b.Path[0];
}
}  // namespace

double AtanSteps(double dy, double dx) {
  double t = dy / dx;
  const bool negative = t < 0;
  if (negative) t = -t;
  const bool inverted = t > 1;
  if (inverted) t = 1 / t;
  // Two half-angle steps bring t below tan(pi/16), where the series converges fast.
  t = t / (1 + std::sqrt(1 + t * t));
  t = t / (1 + std::sqrt(1 + t * t));
  const double t2 = t * t;
  double term = t, sum = 0;
  for (int k = 0; k < 12; ++k) {
    sum += term / (2 * k + 1);
    term *= -t2;
  }
  double a = 4 * sum;
  if (inverted) a = Pi / 2 - a;
  if (negative) a = -a;
  return a * 128 / Pi;
}

namespace {
// One axis of a line of sight: the pixel of sample i is Round(a + b * i / 100) and its cell that
// pixel / 10. Every step of that expression keeps the order of i, so the cells of the hundred
// samples come in order and each is left for good: the line is walked from one change of cell
// to the next instead of sample by sample.
//
// Every floating-point step here is within a few units in the last place of the exact real,
// far below `bound` (a billionth of the largest coordinate the line reaches): wherever the
// real line passes farther than that from a midway between two pixels, the samples cannot
// fall on the other side of it, and only the rest is worked out from the samples themselves.
struct SightAxis {
  double a, b, perStep, step, bound;
  // Which way the cells go (0: they stay), the midway past a cell's far pixel from 10 * cell
  // for cells above, at and below zero (the cell of pixel 0 holds -9..9), and how near a
  // sample may come to a midway, in samples, before the samples decide (a step of a cell or
  // more always lets them).
  int dir;
  double pastAbove, pastZero, pastBelow, margin;

  SightAxis(double from, double to, double reach)
      : a(from), b(to - from), perStep(b != 0 ? 100 / b : 0), step(std::abs(b) * 0.01), bound(1e-9 * (1 + reach)) {
    dir = b > 0 ? 1 : b < 0 ? -1 : 0;
    pastAbove = dir > 0 ? 9.5 : -0.5;
    pastZero = dir > 0 ? 9.5 : -9.5;
    pastBelow = dir > 0 ? 0.5 : -9.5;
    margin = step > 0 && step < 9 ? bound / step : 1e300;
  }

  // The pixel without the division where that cannot change it (the conversion rounds half to
  // even, as Round does).
  int32_t Pixel(int i) const {
    const double v = a + b * i * 0.01;
    const int32_t r = _mm_cvtsd_si32(_mm_set_sd(v));
    if (0.5 - std::abs(v - r) > bound) return r;
    return Round(a + b * i / 100);
  }

  // The first sample after `from` whose cell is not `cell` (101 when there is none), and that
  // cell.
  [[gnu::always_inline]] int NextChange(int from, int32_t cell, int32_t& next) const {
    if (dir == 0) return 101;
    // Where the real line meets the midway past the cell.
    const double t = (10.0 * cell + (cell > 0 ? pastAbove : cell < 0 ? pastBelow : pastZero) - a) * perStep;
    if (t > from && t < 101) {
      const int k = static_cast<int>(t);
      // Samples k and k + 1 clearly on either side: a step shorter than a cell moves on by one.
      if (t - k > margin && k + 1 - t > margin) {
        next = cell + dir;
        return k + 1;
      }
    } else if (t >= 101 && t - 100 > margin) {
      return 101;
    }
    return SearchChange(from, cell, next, t);
  }

  // Near a midway (or a long step): the samples decide, starting from the guess.
  [[gnu::noinline]] int SearchChange(int from, int32_t cell, int32_t& next, double t) const {
    int j = 101;
    if (t < from) j = from + 1;
    else if (t < 100) j = static_cast<int>(t) + 1;
    int32_t p = 0;
    while (j <= 100 && (p = Pixel(j)) / 10 == cell) ++j;
    if (j <= 100) next = p / 10;
    while (j - 1 > from && (p = Pixel(j - 1)) / 10 != cell) next = p / 10, --j;
    return j;
  }
};

bool PlainClearLine(double x1, double y1, double x2, double y2) {
  for (int i = 1; i <= 100; ++i) {
    const double x = x1 + (x2 - x1) * i / 100, y = y1 + (y2 - y1) * i / 100;
    if (MapCell(Round(x) / 10, Round(y) / 10, Empty) != Empty) return false;
  }
  return true;
}
}  // namespace

bool ClearLine(double x1, double y1, double x2, double y2) {
  const double bx = x2 - x1, by = y2 - y1;
  const double reachX = std::abs(x1) + 100 * std::abs(bx), reachY = std::abs(y1) + 100 * std::abs(by);
  // Points too far out for the bound (or not numbers at all) take every sample.
  if (!(reachX < 1e8 && reachY < 1e8)) return PlainClearLine(x1, y1, x2, y2);
  const SightAxis ax(x1, x2, reachX), ay(y1, y2, reachY);
  // The cell of the current sample, and for each axis the next sample that leaves it.
  int32_t cx = ax.Pixel(1) / 10, cy = ay.Pixel(1) / 10, nextX = 0, nextY = 0;
  int ix = ax.NextChange(1, cx, nextX), iy = ay.NextChange(1, cy, nextY);
  for (;;) {
    if (MapCell(cx, cy, Empty) != Empty) return false;
    const int i = std::min(ix, iy);
    if (i > 100) return true;
    if (ix == i) cx = nextX, ix = ax.NextChange(i, cx, nextX);
    if (iy == i) cy = nextY, iy = ay.NextChange(i, cy, nextY);
  }
}

int32_t BestWeapon(int slot) {
  const PlayerSlot& s = Slots[slot];
  int32_t best = 0, preference = 0;
  for (int i = 0; i < WeaponCount; ++i)
    if (s.HasWeapon[i] && HasAmmoForShot(s, i) && Weapons[i].BotPreference >= preference) {
      best = i;
      preference = Weapons[i].BotPreference;
    }
  return best;
}

void BotCombat(int slot) {
  PlayerSlot& s = Slots[slot];
  FighterInput& in = FighterInputs[slot];
  // The bot aims from where its fighter points; the frame turns the fighter afterwards.
  in.Aim = s.Aim;
  if (s.Charge == 0 && BestWeapon(slot) != s.Weapon) in.Buttons[ControlNextWeapon] = true;
  bool seen = false;
  if (IsWeapon(s.Weapon) && Weapons[s.Weapon].AimedByBots) {
    const int32_t skill = SkillOf(s);
    for (int t = 1; t <= MaxSlots; ++t) {
      const PlayerSlot& e = Slots[t];
      if (t == slot || !e.Alive || e.Health <= 0 || e.Team == s.Team) continue;
      if (!ClearLine(s.X, s.Y - 17, e.X, e.Y - 17)) continue;
      seen = true;
      const double dx = e.X - s.X, dy = e.Y - s.Y;
      // An enemy above or below: face it and hold still a moment to get the shot.
      if (!s.InAir && std::abs(dx) < 150 && std::abs(dy) > 14) {
        if (dx > 0) s.Facing = 1;
        if (dx < 0) s.Facing = -1;
        s.BotState.PauseTimer = 4;
      }
      if (!((dx > 0 && s.Facing == 1) || (dx < 0 && s.Facing == -1))) continue;
      const double a = AtanSteps(dy, dx);
      in.Aim = std::abs(Round(s.Facing == 1 ? 64 + a : 64 - a));
      // The spinning and the bullet guns fire at every chance; the others by skill.
      const bool chance = InputRandom(60 - 12 * skill) == 0;
      if (!chance && s.Weapon != MachineGun && s.Weapon != SpinningGun && s.Weapon != HeavyGun) continue;
      in.Buttons[ControlFire] = true;
      if (s.Weapon >= Shotgun && s.Weapon != GrenadeLauncher) in.Aim += Round((1 - Unit()) * (5 - skill) * 2);
      in.Aim = std::clamp(in.Aim, 0, 127);
    }
  }
  if (!seen && InputRandom(4) == 1) in.Buttons[ControlFire] = false;
}

void ChooseGoal(int slot) {
  PlayerSlot& s = Slots[slot];
  BotWork& b = s.BotState;
  CandidateCount = 0;
  for (int i = 1; i <= WorkingPickups; ++i) {
    const ArmourPickup& a = Pickups.ArmourPickups[i];
    if (a.Present && s.Armour < 50 * a.Kind + 50) AddCandidate(s, a.X, a.Y + 7, 120 * a.Kind + 101, i, 'b');
  }
  for (int i = 1; i <= WorkingPickups; ++i) {
    const MedPickup& m = Pickups.MedPickups[i];
    if (!m.Present) continue;
    const double dx = m.X - s.X, dy = m.Y - s.Y;
    if ((s.Health < 100 && dx * dx + dy * dy < 70000) || m.Amount == 12)
      AddCandidate(s, m.X, m.Y + m.Amount + 1, 45 * m.Amount, i, 'm');
  }
  for (int i = 1; i <= WorkingPickups; ++i) {
    const WeaponPickup& w = Pickups.WeaponPickups[i];
    if (!w.Present || !IsWeapon(w.Weapon)) continue;
    AddCandidate(s, w.X + 2, w.Y + 11, Weapons[w.Weapon].PickupValue + (s.Weapon == BoltPistol ? 400 : 0), i, 'w');
  }
  for (int t = 1; t <= MaxSlots; ++t) {
    const PlayerSlot& e = Slots[t];
    if (t == slot || !e.Alive || e.InAir) continue;
    if (MapCell(Round(e.X) / 10, Round(e.Y) / 10, Empty) == Empty) continue;
    // A fighter the bot already stands on counts as reached at once, and two bots choosing
    // each other that way would stand inside each other for good, neither in front to shoot.
    if (std::abs(s.X - Round(Round(e.X) / WalkStep) * WalkStep) < 2.5) continue;
    AddCandidate(s, Round(e.X), Round(e.Y), 100, t, 'a');
  }
  if (PowerUps.Quad.Present && !PowerUps.Quad.Taken && PowerUps.Quad.Countdown == 0)
    AddCandidate(s, PowerUps.Quad.X, PowerUps.Quad.Y + 10, 10 * SkillOf(s) + 300, 1, 'q');
  if (Match.GameType == GameCaptureTheFlag && (s.Team == 1 || s.Team == 2)) {
    const int own = s.Team, enemy = 3 - own;
    if (Flags[enemy].Carrier == 0)
      AddCandidate(s, 10 * Flags[enemy].BaseColumn, 10 * Flags[enemy].BaseRow + 11, 180, enemy, 'f');
    if (Flags[enemy].Carrier == slot)
      AddCandidate(s, 10 * Flags[own].BaseColumn, 10 * Flags[own].BaseRow + 11, 300, own, 'f');
  }
  if (Match.GameType == GamePoints)
    for (int i = 1; i <= ControlPointSet.ControlPointCount && i <= MaxControlPoints; ++i) {
      const ControlPoint& p = ControlPointSet.ControlPoints[i];
      if (p.Owner != s.Team) AddCandidate(s, 10 * p.Column + 5, 10 * p.Row + 11, 280, i, 't');
    }
  const int32_t bonus = 5 * Match.ComputerCount + 50;
  int best = -1;
  for (int i = 0; i < CandidateCount; ++i) {
    Candidates[i].Score += InputRandom(bonus);
    if (Candidates[i].Score > 0 && (best < 0 || Candidates[i].Score > Candidates[best].Score)) best = i;
  }
  // Nothing worth going to: stay put and look again next frame.
  if (best < 0) {
    b.GoalX = Round(s.X / WalkStep) * WalkStep;
    b.GoalY = Round(s.Y);
    b.GoalKind = 'j';
    b.GoalIndex = 0;
    return;
  }
  const GoalCandidate& c = Candidates[best];
  b.GoalX = Round(c.X / WalkStep) * WalkStep;
  b.GoalY = c.Y;
  b.GoalKind = c.Kind;
  b.GoalIndex = c.Index;
}

bool NextJump(int32_t x, int from, int to, int32_t& action, int32_t& column) {
  if (from < 1 || from > PlatformCount) return false;
  const CellPoint start = PlatformStart[from];
  bool found = false;
  int32_t bestDistance = 0;
  for (int c = start.X; c < MapColumns && PlatformOf[c][start.Y] == from; ++c) {
    const uint8_t* landings = LandingTable[from][PositionOf[c][start.Y]];
    for (int a = 0; a < BotJumps; ++a) {
      if (landings[a] != to) continue;
      const int32_t distance = std::abs(x - 10 * c);
      if (!found || distance < bestDistance) {
        found = true;
        bestDistance = distance;
        action = ActionBotJump + a;
        column = c;
      }
    }
  }
  return found;
}

bool BuildRoute(int slot, int from, int to) {
  BotWork& b = Slots[slot].BotState;
  if (from < 1 || from > PlatformCount || to < 1 || to > PlatformCount) return false;
  const int n = HopDistance[from][to];
  if (n >= MaxRouteHops || n == 0) return false;
  for (int i = n - 1; i >= 0; --i) {
    int next = 0;
    for (int k = 1; k <= PlatformCount && next == 0; ++k)
      if (HopDistance[k][to] == i && ReachSet[from].Has(k)) next = k;
    if (next == 0) return false;
    b.Path[n - 1 - i] = static_cast<uint8_t>(next);
    from = next;
  }
  b.PathLength = static_cast<uint8_t>(n);
  return true;
}

void RunBot(int slot) {
  if (!IsFighterSlot(slot)) return;
  PlayerSlot& s = Slots[slot];
  BotWork& b = s.BotState;
  BotCombat(slot);
  if (!s.Alive) {
    if (InputRandom(60) == 1) FighterInputs[slot].Buttons[ControlFire] = true;
    return;
  }
  if (b.PauseTimer > 0) b.PauseTimer -= 1;
  if (s.InAir || b.PauseTimer != 0) return;
  const int here = PlatformAt(s.X, s.Y);
  if (NeedsNewGoal(s)) ChooseGoal(slot);
  if (b.GoalIndex == 0) b.GoalX = b.GoalY = 0;
  const int goal = PlatformAt(b.GoalX, b.GoalY);
  if (here == goal) {
    const int32_t x = Round(s.X);
    if (x > b.GoalX) Walk(slot, -1);
    if (x < b.GoalX) Walk(slot, 1);
  } else if (!PlayingBack()) {
    // In playback the recorded buttons replace whatever the bot decides, so the search is spared.
    const int next = NextOnRoute(b, here, goal);
    if (TowardsJump(slot, here, next)) {
    } else if (b.Following) {
      // Knocked off the route or landed short of it: plan again from here next frame.
      b.Following = 0;
      b.PathLength = 0;
    } else if (BuildRoute(slot, here, next)) {
      b.Following = 1;
    } else if (b.GoalKind != 'j') {
      // The goal moved out of reach (a fighter jumping away): look for another.
      ChooseGoal(slot);
    }
  }
  if (SkillOf(s) >= 3) Detours(slot);
}
