/*
 * Takes a fighter slot from match reset through spawning to death, and ranks the slots by frags.
 * Reset leaves everyone out of play; a spawn request in the fighter's input is what the grant pass
 * turns into a respawn, and the movement loop calls the death step once health falls below 1.
 * Death keeps the record and only takes it out of play, so a later request can refill it. Teams
 * and the human count must be set before the reset, which derives colours from them.
 */
#include "actors/slots.h"

#include <algorithm>

#include "effects/sound_at.h"
#include "actors/death_effects.h"
#include "actors/kill_log.h"
#include "actors/movement.h"
#include "actors/tally.h"
#include "actors/weapon_tables.h"
#include "actors/weapons.h"
#include "core/fighter_input.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/vocabulary.h"
#include "world/spawn_points.h"

namespace {
void ClearBotWork(BotWork& b) {
  b.PauseTimer = 0;
  std::fill(std::begin(b.Path), std::end(b.Path), uint8_t{0});
  b.PathLength = 0;
  b.Following = 0;
  b.GoalX = b.GoalY = 0;
  b.GoalKind = GoalStayPut;
  b.Target = b.Known = b.SightFrames = b.AimOffset = b.AimTimer = b.PausedFor = b.Blocked = b.WalkDir = b.Unseen = 0;
}

void OnlyTheBasicWeapon(PlayerSlot& s) {
  std::fill(std::begin(s.HasWeapon), std::end(s.HasWeapon), false);
  s.HasWeapon[BoltPistol] = true;
}
}  // namespace

void ResetSlotsForMatch() {
  ClearKillLog();
  for (int i = 1; i <= MaxSlots; ++i) {
    PlayerSlot& s = Slots[i];
    // A request left over from the last match would bring a fighter, even of an empty slot, into
    // this one at a point of the old map.
    FighterInputs[i].SpawnRequest = 0;
    s.Heads = 0;
    s.TraceVisible = false;
    s.HitTimer = s.HitBy = 0;
    s.X = s.Y = s.VX = s.VY = 0;
    ClearBotWork(s.BotState);
    ClearTally(s);
    std::fill(std::begin(s.Ammo), std::end(s.Ammo), 0);
    OnlyTheBasicWeapon(s);
    s.ShotSound = s.InAir = s.Alive = false;
    ShotOfTheDead[i] = false;
    s.Armour = s.Frags = s.Killer = s.Charge = s.Health = 0;
    s.TraceEndX = s.TraceEndY = s.TraceStartX = s.TraceStartY = 0;
    s.FireDelay = 0;
    s.Pose = PoseStanding;
    s.Weapon = BoltPistol;
    s.Facing = 1;
    s.Frame = 1;
    s.Aim = 45;
  }
  // The last slot's team speaks for the whole match: below 8 means a game of teams, where team 2
  // gets colour 1. Otherwise slots up to HumanCount get 1 and the rest 0.
  bool teams = Slots[MaxSlots].Team < 8;
  for (int i = 1; i <= MaxSlots; ++i) Slots[i].Colour = teams ? Slots[i].Team - 1 : (i <= Match.HumanCount ? 1 : 0);
}

bool Respawn(int slot, int32_t point) {
  PlayerSlot& s = Slots[slot];
  // Cleared before the point is checked, so a bad point is dropped and not tried again on the next
  // pass.
  FighterInputs[slot].SpawnRequest = 0;
  if (point < 1 || point > SpawnPointCount || point > MaxSpawnPoints) return false;
  s.Heads = 0;
  for (auto& m : s.MarkerTrail) m[0] = -100;
  s.InAir = true;
  OnlyTheBasicWeapon(s);
  std::fill(std::begin(s.Ammo), std::end(s.Ammo), 0);
  s.Charge = 0;
  s.Alive = true;
  TallyRespawn(slot);
  s.Health = 100;
  s.Armour = 0;
  s.Facing = 1;
  s.Frame = 1;
  s.Aim = 65;
  s.HitTimer = s.HitBy = 0;
  s.FireDelay = 1;
  s.Pose = PoseStanding;
  s.Weapon = BoltPistol;
  s.VX = s.VY = 0;
  s.X = SpawnPoints[point].X;
  s.Y = SpawnPoints[point].Y - 16;
  s.BotState.GoalX = Round(s.X);
  s.BotState.GoalY = Round(s.Y);
  s.BotState.GoalKind = GoalStayPut;
  s.BotState.PathLength = 0;
  s.BotState.Following = 0;
  PlaySoundAtPoint("iliveagain", s.X, s.Y);
  if (Match.GameType == GameRocketArena) {
    for (int w = 0; w < WeaponCount; ++w) {
      if (w == BoltPistol) continue;
      // Weapon w reads entry w - 1, except OrbCannon, which reads entry 9. An owned weapon starts
      // with its ammo kind filled to the cap.
      bool owned = Match.ArenaWeapons[w == OrbCannon ? 9 : w - 1] != 0;
      s.HasWeapon[w] = owned;
      if (owned) s.Ammo[Weapons[w].Ammo] = AmmoKinds[Weapons[w].Ammo].Cap;
    }
  }
  return true;
}

void RequestSpawn(int slot) {
  if (PlayingBack()) return;
  // An input, recorded and replayed: drawn apart from the simulation's numbers.
  FighterInputs[slot].SpawnRequest = InputRandom(SpawnPointCount) + 1;
}

void GrantSpawnRequests() {
  for (int i = 1; i <= MaxSlots; ++i)
    if (FighterInputs[i].SpawnRequest > 0 && !Slots[i].Alive) Respawn(i, FighterInputs[i].SpawnRequest);
}

void FighterDeath(int slot) {
  PlayerSlot& s = Slots[slot];
  if (Match.GameType == GameHeads) SpawnHead(slot);
  PlaySoundAtPoint("kvdead", s.X, s.Y);
  s.Alive = false;
  if (s.ShotSound) ShotOfTheDead[slot] = true;
  s.HitBy = s.Killer;
  s.HitTimer = 50;
  s.FireDelay = 0;
  s.Weapon = BoltPistol;
  s.Charge = 0;
  // A death with no known source costs the victim, like a suicide.
  int killer = IsFighterSlot(s.Killer) ? s.Killer : slot;
  TallyDeath(slot, killer, KillLog.LastWeapon[slot] >= 0 ? KillLog.LastWeapon[slot] : Slots[killer].Weapon);
  LogDeath(slot, killer);
  if (killer == slot || Slots[killer].Team == s.Team) {
    s.Frags -= 1;
  } else {
    Slots[killer].Frags += 1;
    int team = Slots[killer].Team;
    if (FragRaisesTeamScore(Match.GameType)) RaiseTeamScore(team, 1);
  }
  SpawnDeathGibs(slot);
}

// With frags 3, 5, 3 in slots 1 to 3, the pass for 5 writes slot 2 and finds 3 as the next value,
// then the pass for 3 writes slots 1 and 3: the result is 2, 1, 3 and zeros.
void RankByFrags(int32_t out[MaxSlots]) {
  int n = std::clamp(Match.HumanCount + Match.ComputerCount, 0, MaxSlots);
  std::fill(out, out + MaxSlots, 0);
  if (n == 0) return;
  // As hi starts at 0, a field of negative scores makes the first pass match nobody and just find
  // the highest real value.
  int hi = 0, lo = Slots[1].Frags;
  for (int i = 1; i <= n; ++i) {
    hi = std::max(hi, Slots[i].Frags);
    lo = std::min(lo, Slots[i].Frags);
  }
  // Walk the distinct frag values downwards rather than every integer between them.
  int k = 0;
  for (int64_t v = hi; v >= lo && k < n;) {
    // Stays below every frag count when no lower value is left, which ends the loop.
    int64_t next = INT64_MIN;
    for (int i = 1; i <= n; ++i) {
      if (Slots[i].Frags == v) out[k++] = i;
      else if (Slots[i].Frags < v) next = std::max<int64_t>(next, Slots[i].Frags);
    }
    v = next;
  }
}
