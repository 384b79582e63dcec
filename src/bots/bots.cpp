#include "bots/bots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/fighters.h"
#include "actors/tuning.h"
#include "actors/weapon_tables.h"
#include "arena/passes.h"
#include "bots/levels.h"
#include "bots/line_of_fire.h"
#include "bots/navigation.h"
#include "bots/sight_pairs.h"
#include "core/fighter_input.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "effects/projectiles.h"
#include "rules/control_points.h"
#include "rules/flags.h"
#include "world/doors.h"
#include "world/grid.h"
#include "world/pickups.h"
#include "world/spawn_points.h"
#include "world/powerups.h"

GoalCandidate Candidates[MaxCandidates] = {};
int32_t CandidateCount = 0;

namespace {
constexpr double Pi = 3.141592653589793;
// Nearer than this a shot leaves past the other fighter: traces hit from their sixteenth pixel.
constexpr double TooClose = 16;
// Frames of a Rocket Arena round after which two hunters stop chasing each other round: one
// waits for the other, and with nobody in sight both make for the middle.
constexpr int32_t LongRound = 600;
// Frames of walking without a jump after which a walk that has not arrived counts as stuck: the
// match counts a fighter that has not moved but walked for more than this as stalled.
constexpr int32_t LongestWalk = 100;
// Pixels across within which a goal is no walk away.
constexpr double NearGoal = 60;

// A skill outside 1..5 (a damaged replay's set-up) plays as the nearest level.
int32_t SkillOf(const PlayerSlot& s) { return std::clamp(s.Skill, 1, 5); }

// Uniform in [0, 1).
double Unit() { return InputRandom(65536) / 65536.0; }

bool InPickupRange(int32_t index) { return index >= 1 && index <= WorkingPickups; }

bool IsTeamSide(int32_t team) { return team == 1 || team == 2; }

bool CarriesEnemyFlag(long slot) {
  const PlayerSlot& s = Slots[slot];
  return Match.GameType == GameCaptureTheFlag && IsTeamSide(s.Team) && Flags[3 - s.Team].Carrier == slot;
}

void Walk(int slot, int dir) {
  FighterInputs[slot].Buttons[dir > 0 ? ControlRight : ControlLeft] = true;
  Slots[slot].BotState.WalkDir = dir > 0 ? 1 : -1;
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

// Where a fighter stands on spawn pad k: the floor below its cell; false for none.
bool PadStand(int k, double& x, double& y) {
  x = SpawnPoints[k].X;
  y = SpawnPoints[k].Y + 6;
  while (PlatformAt(x, y) == 0 && y < SpawnPoints[k].Y + 40) y += 10;
  return PlatformAt(x, y) != 0;
}

// Somewhere to go when nothing calls: a spawn point on a platform a route reaches.
void Wander(int slot) {
  PlayerSlot& s = Slots[slot];
  BotWork& b = s.BotState;
  if (SpawnPointCount < 1) return;
  for (int tries = 0; tries < 4; ++tries) {
    const int k = 1 + InputRandom(std::min(SpawnPointCount, MaxSpawnPoints));
    double x = 0, y = 0;
    if (!PadStand(k, x, y) || OutOfReach(s, x, y) || std::abs(s.X - x) < 30) continue;
    b.GoalX = Round(x / WalkStep) * WalkStep;
    b.GoalY = y;
    b.GoalKind = GoalRoam;
    b.GoalIndex = k;
    return;
  }
}

// The pad nearest the middle of the arena: in a long Rocket Arena round both make for it, and
// two who hunt each other round a map of doors meet there. 0 for none.
int MeetingPad() {
  int best = 0;
  double bestDistance = 0, x = 0, y = 0;
  for (int k = 1; k <= SpawnPointCount && k <= MaxSpawnPoints; ++k) {
    if (!PadStand(k, x, y)) continue;
    const double d = std::abs(x - 10 * MapColumns / 2) + std::abs(y - 10 * MapRows / 2);
    if (best == 0 || d < bestDistance) best = k, bestDistance = d;
  }
  return best;
}

// An enemy about that is no goal this frame only because it is in the air.
bool EnemyInMidJump(int slot) {
  const PlayerSlot& s = Slots[slot];
  for (int t = 1; t <= MaxSlots; ++t)
    if (t != slot && Slots[t].Alive && Slots[t].InAir && Slots[t].Team != s.Team) return true;
  return false;
}

void AddCandidate(const PlayerSlot& s, double x, double y, int32_t score, int32_t index, char kind) {
  if (CandidateCount >= MaxCandidates || OutOfReach(s, x, y)) return;
  // Things on the bot's own level count three times; things near it a little more.
  if (std::abs(s.X - x) < 150 && std::abs(Round(s.Y) - Round(y)) < 5) score *= 3;
  else if (std::abs(s.X - x) < 200 && std::abs(s.Y - y) < 200) score += 100;
  Candidates[CandidateCount++] = GoalCandidate{x, y, score, index, kind};
}

bool PickupGoalGone(const BotWork& b) {
  if (b.GoalKind != GoalArmour && b.GoalKind != GoalWeapon && b.GoalKind != GoalHealth) return false;
  if (!InPickupRange(b.GoalIndex)) return true;
  if (b.GoalKind == GoalArmour) return !Pickups.ArmourPickups[b.GoalIndex].Present;
  if (b.GoalKind == GoalWeapon) return !Pickups.WeaponPickups[b.GoalIndex].Present;
  return !Pickups.MedPickups[b.GoalIndex].Present;
}

bool NeedsNewGoal(PlayerSlot& s) {
  BotWork& b = s.BotState;
  bool replan = PickupGoalGone(b);
  if (b.GoalKind == GoalQuad && PowerUps.Quad.Taken) replan = true;
  if (b.GoalKind == GoalEnemy) {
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
  if (b.GoalKind == GoalStayPut) replan = true;
  if (b.GoalKind == GoalButton) {
    const ButtonRecord& k = Doors.ButtonList[std::clamp(b.GoalIndex, 0, MaxButtons)];
    const bool opening = k.Door >= 1 && k.Door <= Doors.DoorCount && Doors.DoorList[k.Door].Opening > 0;
    if (opening || InputRandom(600) == 0) replan = true;
  }
  if (CarriesEnemyFlag(&s - Slots) != (b.GoalKind == GoalFlag && b.GoalIndex == s.Team)) replan = true;
  if (b.GoalKind == GoalFlag && !CarriesEnemyFlag(&s - Slots) && IsTeamSide(b.GoalIndex) && Flags[b.GoalIndex].Carrier != 0)
    replan = true;
  // A walk to look somewhere else gives way now and then to whatever has come up since.
  if (b.GoalKind == GoalRoam && InputRandom(Match.GameType == GameRocketArena ? 30 : 100) == 0) replan = true;
  if (InputRandom(2000) == 0) replan = true;
  return replan;
}

void Detours(int slot) {
  PlayerSlot& s = Slots[slot];
  auto near = [&](int32_t px, int32_t py, double reach) { return std::abs(px + 5 - s.X) < reach && std::abs(py + 10 - s.Y) < 5; };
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

namespace {

bool AimedByBots(int32_t w) { return IsWeapon(w) && Weapons[w].AimedByBots; }

bool Foes(const PlayerSlot& a, const PlayerSlot& b) { return &a != &b && a.Team != b.Team; }

// The aim (0..127) from the fighter's point of view along (dx, dy), on the side it faces.
int32_t AimAlong(const PlayerSlot& s, double dx, double dy) {
  const double a = dx == 0 ? (dy < 0 ? -64 : 64) : AtanSteps(dy, dx);
  return std::abs(Round(s.Facing == 1 ? 64 + a : 64 - a));
}

// Presses of the next-weapon button from the weapon in hand to w; every weapon on the way is
// a frame without a shot.
int32_t PressesTo(const PlayerSlot& s, int32_t w) {
  int32_t at = IsWeapon(s.Weapon) ? s.Weapon : BoltPistol, presses = 0;
  for (int n = 1; n <= WeaponCount && at != w; ++n) {
    const int32_t next = (at + n) % WeaponCount;
    if (!s.HasWeapon[next] || !HasAmmoForShot(s, next)) continue;
    presses += 1;
    if (next == w) return presses;
  }
  return presses;
}

// What a weapon is worth in a fight at this distance: close in, no rockets (their blast comes
// back) and the spread guns; far off, the rail gun and the bullets.
int32_t WeaponWorth(int32_t w, double distance) {
  int32_t v = Weapons[w].BotPreference * 10;
  if (w == RocketLauncher && distance < 70) v -= 400;
  if ((w == Shotgun || w == DoubleShotgun) && distance < 120) v += 120;
  if ((w == Shotgun || w == DoubleShotgun) && distance > 250) v -= 100;
  if (w == RailGun && distance > 200) v += 80;
  if (w == OrbCannon && distance < 90) v -= 300;
  return v;
}

// The weapon for a fight at this distance. A change costs a frame a weapon on the way, so the one
// in hand stays unless another is clearly better.
int32_t WeaponForRange(int slot, double distance) {
  const PlayerSlot& s = Slots[slot];
  int32_t best = BestWeapon(slot), score = -1000;
  for (int w = 0; w < WeaponCount; ++w) {
    if (!s.HasWeapon[w] || !HasAmmoForShot(s, w) || !AimedByBots(w)) continue;
    const int32_t v = WeaponWorth(w, distance) - (w == s.Weapon ? 0 : 60 + 20 * PressesTo(s, w));
    if (v > score) score = v, best = w;
  }
  return best;
}

// With nobody in sight: the favourite, but a weapon that fought a moment ago stays in hand for
// the enemy coming back.
int32_t WeaponAtRest(int slot) {
  const PlayerSlot& s = Slots[slot];
  const bool usable = IsWeapon(s.Weapon) && AimedByBots(s.Weapon) && HasAmmoForShot(s, s.Weapon);
  if (usable && s.Weapon != BoltPistol && s.BotState.Unseen < 150) return s.Weapon;
  return BestWeapon(slot);
}

// The nearest enemy in sight, 0 for none; of two as near, the lower slot. The enemies are asked
// nearest first, so the sight of one behind the answer is never walked.
int NearestFoeInSight(int slot) {
  const PlayerSlot& s = Slots[slot];
  struct Near {
    double Distance;
    int Slot;
  };
  Near foes[MaxSlots];
  int n = 0;
  for (int t = 1; t <= MaxSlots; ++t) {
    const PlayerSlot& e = Slots[t];
    if (t == slot || !e.Alive || e.Health <= 0 || !Foes(s, e)) continue;
    const double dx = e.X - s.X, dy = e.Y - s.Y;
    // Put in place among the nearer ones; slots come in rising, so of equal distances the lower
    // slot stays first.
    const Near f{dx * dx + dy * dy, t};
    int k = n++;
    for (; k > 0 && f.Distance < foes[k - 1].Distance; --k) foes[k] = foes[k - 1];
    foes[k] = f;
  }
  for (int i = 0; i < n; ++i)
    if (SightBetween(slot, foes[i].Slot)) return foes[i].Slot;
  return 0;
}

// A projectile of someone else's flying at the bot and about to arrive.
bool ShotComing(int slot) {
  const PlayerSlot& s = Slots[slot];
  auto coming = [&](double x, double y, double vx, double vy, int32_t owner) {
    if (owner == slot) return false;
    const double dx = s.X - x, dy = s.Y - 12 - y;
    if (dx * dx + dy * dy > 110 * 110) return false;
    return dx * vx + dy * vy > 0;
  };
  for (int i = 1; i <= Projectiles.RocketsUsed; ++i) {
    const Rocket& r = Projectiles.Rockets[i];
    if (r.Flying && coming(r.X, r.Y, r.VX, r.VY, r.Owner)) return true;
  }
  for (int i = 1; i <= Projectiles.GrenadesUsed; ++i) {
    const Grenade& g = Projectiles.Grenades[i];
    if (g.Flying && coming(g.X, g.Y, g.VX, g.VY, g.Owner)) return true;
  }
  for (int i = 1; i <= Projectiles.BoltsUsed; ++i) {
    const Bolt& b = Projectiles.Bolts[i];
    if (b.Active && coming(b.X, b.Y, b.VX, b.VY, b.Owner)) return true;
  }
  return false;
}
}  // namespace

bool TurnTowardsFoes(int slot) {
  // Playback repeats this turn from the state alone, outside the recorded buttons: every
  // recorded match depends on it staying exactly as it is.
  PlayerSlot& s = Slots[slot];
  bool turned = false;
  if (!AimedByBots(s.Weapon)) return false;
  // Only an enemy in sight close across and well above or below turns the fighter, the last
  // such slot deciding the way: the slots are asked from the last, and the sight of any enemy
  // that cannot change the answer is not walked.
  for (int t = MaxSlots; t >= 1; --t) {
    const PlayerSlot& e = Slots[t];
    if (t == slot || !e.Alive || e.Health <= 0 || e.Team == s.Team) continue;
    const double dx = e.X - s.X, dy = e.Y - s.Y;
    if (s.InAir || std::abs(dx) >= 150 || std::abs(dy) <= 14) continue;
    const bool turns = dx > 0 || dx < 0;
    if (turned && !turns) continue;
    if (!SightBetween(slot, t)) continue;
    turned = true;
    if (turns) {
      s.Facing = dx > 0 ? 1 : -1;
      break;
    }
  }
  return turned;
}

void BotCombat(int slot) {
  PlayerSlot& s = Slots[slot];
  FighterInput& in = FighterInputs[slot];
  BotWork& b = s.BotState;
  const BotLevel& level = BotLevels[SkillOf(s)];
  // The bot aims from where its fighter points; the frame turns the fighter afterwards.
  in.Aim = s.Aim;
  in.Buttons[ControlFire] = false;
  if (TurnTowardsFoes(slot)) {
    // Up or down at an enemy: stand a moment for the shot, but not for long.
    if (b.PausedFor < level.PauseFrames) b.PauseTimer = std::max(b.PauseTimer, 1), b.PausedFor += 1;
  } else {
    b.PausedFor = std::max(0, b.PausedFor - 1);
  }
  const int t = NearestFoeInSight(slot);
  // An enemy lost behind a corner for a moment is still known when it comes back.
  if (t != 0 && t != b.Known) b.Known = t, b.SightFrames = 0;
  if (t == 0) b.SightFrames = std::max(0, b.SightFrames - 1);
  b.Target = t;
  b.Unseen = t ? 0 : std::min(b.Unseen + 1, 100000);
  const double distance = t ? std::hypot(Slots[t].X - s.X, Slots[t].Y - s.Y) : 0;
  const int32_t want = !level.WeaponByRange ? BestWeapon(slot) : t ? WeaponForRange(slot, distance) : WeaponAtRest(slot);
  if (s.Charge == 0 && want != s.Weapon) in.Buttons[ControlNextWeapon] = true;
  if (t == 0 || !AimedByBots(s.Weapon)) return;
  b.SightFrames += 1;
  const PlayerSlot& e = Slots[t];
  if (b.AimTimer <= 0) {
    b.AimOffset = Round((2 * Unit() - 1) * level.AimError);
    b.AimTimer = 8 + InputRandom(8);
  }
  b.AimTimer -= 1;
  double dx = e.X - s.X, dy = e.Y - s.Y;
  if (!InFront(s, dx)) return;
  const double speed = ShotSpeed[s.Weapon];
  if (speed > 0) {
    const double ahead = std::min(distance / speed, 40.0) * level.Lead;
    dx += e.VX * ahead;
    dy += e.VY * ahead;
  }
  in.Aim = std::clamp(AimAlong(s, dx, dy) + b.AimOffset, 0, 127);
  // Mid-change every weapon on the way would fire, the grenades at its own feet among them.
  if (want != s.Weapon || b.SightFrames < level.Reaction || MateInTheWay(slot, e, in.Aim)) return;
  // Every shot starts a step ahead of its fighter and passes an enemy closer than that.
  if (std::abs(e.X - s.X) < TooClose && std::abs(e.Y - s.Y) < 8) return;
  // A rocket at arm's length hurts its owner as much as the enemy.
  if (s.Weapon == RocketLauncher && distance < 45) return;
  const bool automatic = s.Weapon == MachineGun || s.Weapon == SpinningGun || s.Weapon == HeavyGun;
  if (automatic || InputRandom(level.FireOdds) == 0) in.Buttons[ControlFire] = true;
}

bool BotDodges(int slot) {
  const BotLevel& level = BotLevels[SkillOf(Slots[slot])];
  return level.DodgeOdds > 0 && ShotComing(slot) && InputRandom(100) < level.DodgeOdds / 4;
}

void ChooseGoal(int slot) {
  PlayerSlot& s = Slots[slot];
  BotWork& b = s.BotState;
  CandidateCount = 0;
  // A flag carrier has one place to be.
  if (CarriesEnemyFlag(slot)) {
    const FlagRecord& own = Flags[s.Team];
    b.GoalX = Round(10 * own.BaseColumn / WalkStep) * WalkStep;
    b.GoalY = 10 * own.BaseRow + 11;
    b.GoalKind = GoalFlag;
    b.GoalIndex = s.Team;
    return;
  }
  // A Rocket Arena round is a duel to the end: nobody runs for health there.
  const bool arena = Match.GameType == GameRocketArena;
  const bool hurt = !arena && s.Health < BotLevels[SkillOf(s)].RetreatHealth;
  for (int i = 1; i <= WorkingPickups; ++i) {
    const ArmourPickup& a = Pickups.ArmourPickups[i];
    if (a.Present && s.Armour < 50 * a.Kind + 50 && !arena)
      AddCandidate(s, a.X, a.Y + 7, (120 * a.Kind + 101) * (hurt ? 3 : 1), i, GoalArmour);
  }
  for (int i = 1; i <= WorkingPickups; ++i) {
    const MedPickup& m = Pickups.MedPickups[i];
    if (!m.Present || arena) continue;
    const double dx = m.X - s.X, dy = m.Y - s.Y;
    if ((s.Health < 100 && dx * dx + dy * dy < 70000) || m.Amount == 12 || hurt)
      AddCandidate(s, m.X, m.Y + m.Amount + 1, 45 * m.Amount * (hurt ? 6 : 1), i, GoalHealth);
  }
  for (int i = 1; i <= WorkingPickups; ++i) {
    const WeaponPickup& w = Pickups.WeaponPickups[i];
    if (!w.Present || !IsWeapon(w.Weapon)) continue;
    AddCandidate(s, w.X + 2, w.Y + 11, Weapons[w.Weapon].PickupValue + (s.Weapon == BoltPistol ? 400 : 0), i, GoalWeapon);
  }
  for (int t = 1; t <= MaxSlots; ++t) {
    const PlayerSlot& e = Slots[t];
    if (t == slot || !e.Alive || e.InAir || e.Team == s.Team) continue;
    if (MapCell(Round(e.X) / 10, Round(e.Y) / 10, Empty) == Empty) continue;
    // A fighter the bot already stands on counts as reached at once, and two bots choosing
    // each other that way would stand inside each other for good, neither in front to shoot.
    if (std::abs(s.X - Round(Round(e.X) / WalkStep) * WalkStep) < 2.5) continue;
    // The one who carries our flag is worth more than anything.
    const bool carrier = Match.GameType == GameCaptureTheFlag && (s.Team == 1 || s.Team == 2) && Flags[s.Team].Carrier == t;
    // The longer nobody has been in sight, the more a hunt is worth; Rocket Arena is nothing else.
    int32_t score = 100 + std::min(b.Unseen / 2, 600) + (Match.GameType == GameRocketArena ? 300 : 0);
    if (carrier) score = 900;
    AddCandidate(s, Round(e.X), Round(e.Y), score, t, GoalEnemy);
  }
  if (arena && s.LifeFrames > LongRound && b.Unseen > 60) {
    double x = 0, y = 0;
    const int k = MeetingPad();
    if (k != 0 && PadStand(k, x, y) && std::abs(s.X - x) >= 30) AddCandidate(s, x, y, 2000, k, GoalRoam);
  }
  if (PowerUps.Quad.Present && !PowerUps.Quad.Taken && PowerUps.Quad.Countdown == 0)
    AddCandidate(s, PowerUps.Quad.X, PowerUps.Quad.Y + 10, 10 * SkillOf(s) + 300, 1, GoalQuad);
  if (Match.GameType == GameCaptureTheFlag && (s.Team == 1 || s.Team == 2)) {
    const int enemy = 3 - s.Team;
    if (Flags[enemy].Carrier == 0)
      AddCandidate(s, 10 * Flags[enemy].BaseColumn, 10 * Flags[enemy].BaseRow + 11, 180, enemy, GoalFlag);
    // A team mate runs the enemy flag home: meet him there and hold the base until it counts
    // (the goal's index past the teams names the base, not a flag to take).
    else if (IsFighterSlot(Flags[enemy].Carrier) && Slots[Flags[enemy].Carrier].Team == s.Team)
      AddCandidate(s, 10 * Flags[s.Team].BaseColumn, 10 * Flags[s.Team].BaseRow + 11, 500, 2 + s.Team, GoalFlag);
  }
  if (Match.GameType == GamePoints)
    for (int i = 1; i <= ControlPointSet.ControlPointCount && i <= MaxControlPoints; ++i) {
      const ControlPoint& p = ControlPointSet.ControlPoints[i];
      if (p.Owner != s.Team) AddCandidate(s, 10 * p.Column + 5, 10 * p.Row + 11, 280, i, GoalControlPoint);
    }
  const int32_t bonus = 5 * Match.ComputerCount + 50;
  int best = -1;
  for (int i = 0; i < CandidateCount; ++i) {
    Candidates[i].Score += InputRandom(bonus);
    if (Candidates[i].Score > 0 && (best < 0 || Candidates[i].Score > Candidates[best].Score)) best = i;
  }
  // Nothing worth going to: somewhere else to look, or, while an enemy is in mid-jump and no
  // goal yet, stay put and look again next frame.
  if (best < 0) {
    b.GoalX = Round(s.X / WalkStep) * WalkStep;
    b.GoalY = Round(s.Y);
    b.GoalKind = GoalStayPut;
    b.GoalIndex = 0;
    if (!EnemyInMidJump(slot)) Wander(slot);
    return;
  }
  const GoalCandidate& c = Candidates[best];
  b.GoalX = Round(c.X / WalkStep) * WalkStep;
  b.GoalY = c.Y;
  b.GoalKind = c.Kind;
  b.GoalIndex = c.Index;
}

bool NextJump(int32_t x, int from, int to, int32_t& action, int32_t& column) {
  if (from < 1 || from > PlatformCount || to < 0 || to > 255) return false;
  const CellPoint start = PlatformStart[from];
  bool found = false;
  int32_t bestDistance = 0;
  // The nearest column with such a jump, its first; of two as near, the left one.
  for (int c = start.X; c < MapColumns && PlatformOf[c][start.Y] == from; ++c) {
    const int32_t distance = std::abs(x - 10 * c);
    // Nearer and nearer up to x, farther and farther after it: the first that comes no nearer
    // ends the search.
    if (found && distance >= bestDistance) break;
    const uint8_t* landings = LandingTable[from][PositionOf[c][start.Y]];
    const auto* hit = static_cast<const uint8_t*>(std::memchr(landings, to, BotJumps));
    if (!hit) continue;
    found = true;
    bestDistance = distance;
    action = ActionBotJump + static_cast<int32_t>(hit - landings);
    column = c;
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

namespace {
void JumpAway(int slot, int dir) {
  bool* b = FighterInputs[slot].Buttons;
  b[ControlJump] = true;
  b[ControlRight] = dir > 0;
  b[ControlLeft] = dir < 0;
  FighterInputs[slot].Action = ActionNone;
}

// Two fighters inside each other can neither shoot the other: they step apart, the lower slot
// to the left when they stand exactly together.
bool PartFromOthers(int slot) {
  const PlayerSlot& s = Slots[slot];
  for (int t = 1; t <= MaxSlots; ++t) {
    const PlayerSlot& o = Slots[t];
    if (t == slot || !o.Alive || std::abs(o.X - s.X) >= 5 || std::abs(o.Y - s.Y) >= 8) continue;
    Walk(slot, s.X < o.X || (s.X == o.X && slot < t) ? -1 : 1);
    return true;
  }
  return false;
}

// An enemy in sight behind the bot's back: it turns round, which costs a step and no ground.
bool FaceTheTarget(int slot) {
  const PlayerSlot& s = Slots[slot];
  const int t = s.BotState.Target;
  if (!IsFighterSlot(t)) return false;
  const double dx = Slots[t].X - s.X;
  if (dx == 0 || (dx > 0) == (s.Facing == 1)) return false;
  Walk(slot, dx > 0 ? 1 : -1);
  return true;
}

// Two Rocket Arena hunters who cannot see each other, or see each other only as they fly past,
// chase each other round in circles. When the other is coming for it along a route that reaches
// it, the lower slot waits where it is, hopping.
bool LieInWait(int slot) {
  PlayerSlot& s = Slots[slot];
  // Glimpses in passing, mid-jump, end no chase: a long round counts as well as a long search.
  if (Match.GameType != GameRocketArena || (s.BotState.Unseen < 100 && s.LifeFrames < LongRound)) return false;
  const int here = PlatformAt(s.X, s.Y);
  if (here == 0) return false;
  for (int t = slot + 1; t <= MaxSlots; ++t) {
    const PlayerSlot& e = Slots[t];
    if (!e.Alive || e.Team == s.Team || Match.SlotKind[t] != SlotComputer) continue;
    if (e.BotState.GoalKind != 'a' || e.BotState.GoalIndex != slot) continue;
    const int there = PlatformAt(e.X, e.Y);
    // Mid-jump the other is still coming: only standing where no route reaches ends the wait.
    if (there != 0 && (there == here || HopDistance[there][here] >= MaxRouteHops)) continue;
    if (s.StillFrames > 40) JumpAway(slot, 0);
    return true;
  }
  return false;
}

bool Dodge(int slot) {
  if (!BotDodges(slot)) return false;
  JumpAway(slot, InputRandom(2) ? 1 : -1);
  return true;
}

// The closed door just ahead of a walk, 0 for none.
int DoorAhead(const PlayerSlot& s, int dir) {
  const int column = Round(s.X + 8 * dir) / 10;
  const int top = Round(s.Y - 20) / 10, bottom = Round(s.Y - 1) / 10;
  for (int i = 1; i <= Doors.DoorCount && i <= MaxDoors; ++i) {
    const DoorRecord& d = Doors.DoorList[i];
    if (d.X != column || d.FullyOpen || d.Length == 0) continue;
    if (d.Y <= bottom && d.Y + d.Length - 1 >= top) return i;
  }
  return 0;
}

// Standing still for long without an enemy to shoot is being stuck: somewhere else to go, and
// a jump to get there. In a fight it keeps hopping so as not to stand as a target.
bool Unstick(int slot) {
  PlayerSlot& s = Slots[slot];
  BotWork& b = s.BotState;
  // The match counts a walk as standing still. A flag carrier on its way home, and a Rocket
  // Arena hunter on its way to the other, is stuck only when its steps have not moved it for a
  // while (pushing a closed door moves nothing), or after a long walk.
  // A hunter whose goal is a few steps off walks no way: two hunters too close to shoot would
  // walk through each other and back for good, and only the hop parts them.
  const bool arena = Match.GameType == GameRocketArena;
  const bool walker = CarriesEnemyFlag(slot) || (arena && b.Target == 0 && std::abs(b.GoalX - s.X) > NearGoal);
  if (walker && b.Blocked < 50 && s.StillFrames < LongestWalk) return false;
  const int32_t still = walker ? std::max(s.StillFrames, b.Blocked) : s.StillFrames;
  if (b.Target != 0) {
    if (still < 35 + 5 * SkillOf(s)) return false;
    JumpAway(slot, InputRandom(3) - 1);
    return true;
  }
  if (still < 50) return false;
  // In Rocket Arena there is nobody else to find: half the time the way to the other is tried
  // again, and half the time a spawn pad picked by chance leads round what held it.
  if (arena && InputRandom(2) == 0) ChooseGoal(slot);
  else Wander(slot);
  b.Following = 0;
  b.PathLength = 0;
  JumpAway(slot, b.GoalX > s.X ? 1 : -1);
  return true;
}

// Where a fighter stands to press button i: a standing point of its press zone; false for none.
bool ButtonStand(int i, double& x, double& y) {
  const ButtonRecord& b = Doors.ButtonList[i];
  PlayerSlot stand{};
  for (int row = b.Y - 1; row <= b.Y + 3; ++row)
    for (int column = b.X - 1; column <= b.X + 1; ++column) {
      stand.X = 10 * column + 5;
      stand.Y = 10 * row + 1;
      if (PlatformAt(stand.X, stand.Y) == 0 || !InPressZone(b, stand)) continue;
      x = stand.X;
      y = stand.Y;
      return true;
    }
  return false;
}

// Walking into a closed door: one that opens as a fighter comes near is waited for; for another
// the bot goes to press the nearest button on its own side that opens it.
bool MakeWayThroughDoor(int slot, int dir) {
  PlayerSlot& s = Slots[slot];
  BotWork& b = s.BotState;
  const int door = DoorAhead(s, dir);
  if (door == 0 || Doors.DoorList[door].OpensOnApproach || Doors.DoorList[door].Motion == DoorOpening) return false;
  const double middle = 10 * Doors.DoorList[door].X + 5;
  // A button goal that leads into the door lies beyond it.
  if (b.GoalKind != GoalButton) {
    int best = 0;
    double bestX = 0, bestY = 0;
    for (int i = 1; i <= Doors.ButtonCount && i <= MaxButtons; ++i) {
      const ButtonRecord& k = Doors.ButtonList[i];
      double x = 0, y = 0;
      if (k.Door != door || !k.CanOpen || !ButtonStand(i, x, y) || OutOfReach(s, x, y)) continue;
      if ((x < middle) != (s.X < middle)) continue;
      if (best == 0 || std::abs(x - s.X) + std::abs(y - s.Y) < std::abs(bestX - s.X) + std::abs(bestY - s.Y))
        best = i, bestX = x, bestY = y;
    }
    if (best != 0) {
      b.GoalX = Round(bestX / WalkStep) * WalkStep;
      b.GoalY = bestY;
      b.GoalKind = GoalButton;
      b.GoalIndex = best;
      b.Following = 0;
      b.PathLength = 0;
      return false;
    }
  }
  // No button on this side opens it: the door is no way, look for something else.
  Wander(slot);
  b.Following = 0;
  b.PathLength = 0;
  return false;
}
}  // namespace

namespace {
void Decide(int slot) {
  PlayerSlot& s = Slots[slot];
  BotWork& b = s.BotState;
  const int walked = b.WalkDir;
  b.WalkDir = 0;
  BotCombat(slot);
  if (!s.Alive) {
    if (InputRandom(60) == 1) FighterInputs[slot].Buttons[ControlFire] = true;
    return;
  }
  if (b.PauseTimer > 0) b.PauseTimer -= 1;
  if (s.InAir) return;
  // Standing still too long comes before stepping apart: in a pit of fighters too close to shoot,
  // the steps apart alone would go on for ever.
  if (Dodge(slot) || LieInWait(slot) || Unstick(slot) || PartFromOthers(slot)) return;
  // A flag carrier runs for home and fights only what lies ahead.
  if (CarriesEnemyFlag(slot)) b.PauseTimer = 0;
  else if (b.PauseTimer != 0 || FaceTheTarget(slot)) return;
  const int here = PlatformAt(s.X, s.Y);
  if (walked != 0 && MakeWayThroughDoor(slot, walked)) return;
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
    } else if (b.GoalKind != GoalStayPut) {
      // The goal moved out of reach (a fighter jumping away): look for another.
      ChooseGoal(slot);
    }
  }
  if (BotLevels[SkillOf(s)].Detours) Detours(slot);
}
}  // namespace

void RunBot(int slot) {
  if (!IsFighterSlot(slot)) return;
  Decide(slot);
  // A step the other way turns the fighter before its shot leaves, and the shot flies behind
  // it, into its own team as often as not: the shot waits for no step.
  // A jump the other way turns it too: that one waits for the next frame.
  FighterInput& in = FighterInputs[slot];
  if (in.Buttons[ControlFire] && Slots[slot].Alive) {
    const int facing = Slots[slot].Facing;
    in.Buttons[facing == 1 ? ControlLeft : ControlRight] = false;
    const int32_t jump = in.Action - ActionBotJump;
    if (jump > 0 && in.Action <= ActionBotJumpLast && (jump % 2 == 1 ? 1 : -1) != facing) in.Action = ActionNone;
  }
  // Frames on the ground since a step of its walk last moved it: a step that only turns the
  // fighter, one on a landing and one into a closed door move nothing; a flight moves it.
  PlayerSlot& f = Slots[slot];
  const int dir = f.Facing == 1 ? 1 : -1;
  const bool steps = !f.InAir && f.Pose != PoseTakingOff && f.Pose != PoseLanding && !in.Buttons[ControlJump] &&
                     in.Action == ActionNone && in.Buttons[dir == 1 ? ControlRight : ControlLeft] && DoorAhead(f, dir) == 0;
  f.BotState.Blocked = steps || f.InAir ? 0 : std::min(f.BotState.Blocked + 1, 100000);
}
