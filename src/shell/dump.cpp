#include "shell/dump.h"

#include <cstdio>

#include "actors/slots.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "effects/dump_effects.h"
#include "effects/particles.h"
#include "rules/dump_rules.h"
#include "rules/scores.h"
#include "world/dump_map.h"
#include "world/dump_items.h"

namespace {
// 17 significant digits read back to the same double.
std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
std::string Bool(bool b) { return b ? "true" : "false"; }

template <typename T, size_t N>
std::string Array(const T (&a)[N]) {
  std::string s = "[";
  for (size_t i = 0; i < N; ++i) s += (i ? "," : "") + Num(static_cast<double>(a[i]));
  return s + "]";
}
template <size_t N>
std::string Array(const bool (&a)[N]) {
  std::string s = "[";
  for (size_t i = 0; i < N; ++i) s += std::string(i ? "," : "") + Bool(a[i]);
  return s + "]";
}
std::string Trail(const int32_t (&t)[5][2]) {
  std::string s = "[";
  for (int i = 0; i < 5; ++i) s += (i ? ",[" : "[") + Num(t[i][0]) + "," + Num(t[i][1]) + "]";
  return s + "]";
}
std::string Bot(const BotWork& b) {
  return "{\"pausetimer\": " + Num(b.PauseTimer) + ", \"path\": " + Array(b.Path) + ", \"goalkind\": \"" +
         std::string(1, b.GoalKind ? b.GoalKind : ' ') + "\", \"goalindex\": " + Num(b.GoalIndex) +
         ", \"pathlength\": " + Num(b.PathLength) + ", \"following\": " + Num(b.Following) +
         ", \"goalx\": " + Num(b.GoalX) + ", \"goaly\": " + Num(b.GoalY) + "}";
}
}  // namespace

std::string DumpStateJson() {
  std::string j = "{\n";
  j += "  \"frame\": " + Num(FrameCounter) + ",\n";
  j += "  \"gametype\": " + Num(GameType) + ",\n";
  j += "  \"frontend\": " + Bool(InFrontEnd()) + ",\n";
  j += "  \"matchover\": " + Bool(MatchOver) + ",\n";
  j += "  \"replay\": {\"active\": " + Bool(ReplayRunning()) + ", \"recording\": " + Bool(RecordedMatch()) + "},\n";
  j += "  \"teamscore\": [" + Num(TeamScore[1]) + ", " + Num(TeamScore[2]) + "],\n";
  j += "  \"slots\": [\n";
  for (int i = 1; i <= MaxSlots; ++i) {
    const PlayerSlot& s = Slots[i];
    j += "    {\"slot\": " + Num(i) + ", \"kind\": " + Num(SlotKind[i]) + ", \"alive\": " + Bool(s.Alive) +
         ", \"x\": " + Num(s.X) + ", \"y\": " + Num(s.Y) + ", \"vx\": " + Num(s.VX) + ", \"vy\": " + Num(s.VY) +
         ", \"health\": " + Num(s.Health) + ", \"armour\": " + Num(s.Armour) + ", \"frags\": " + Num(s.Frags) +
         ", \"weapon\": " + Num(s.Weapon) + ", \"team\": " + Num(s.Team) + ", \"colour\": " + Num(s.Colour) +
         ", \"pose\": " + Num(s.Pose) + ", \"frame\": " + Num(s.Frame) + ", \"facing\": " + Num(s.Facing) +
         ", \"aim\": " + Num(s.Aim) + ", \"inair\": " + Bool(s.InAir) + ", \"ammo\": " + Array(s.Ammo) +
         ", \"hasweapon\": " + Array(s.HasWeapon) + ", \"killer\": " + Num(s.Killer) +
         ", \"spawnrequest\": " + Num(FighterInputs[i].SpawnRequest) + ", \"skill\": " + Num(s.Skill) +
         ", \"heads\": " + Num(s.Heads) + ", \"tracevisible\": " + Bool(s.TraceVisible) +
         ", \"hittimer\": " + Num(s.HitTimer) + ", \"hitby\": " + Num(s.HitBy) + ", \"markertrail\": " +
         Trail(s.MarkerTrail) + ", \"bot\": " + Bot(s.BotState) + ", \"shotsound\": " + Bool(s.ShotSound) +
         ", \"charge\": " + Num(s.Charge) + ", \"trace\": [" + Num(s.TraceStartX) + "," + Num(s.TraceStartY) +
         "," + Num(s.TraceEndX) + "," + Num(s.TraceEndY) + "], \"firedelay\": " + Num(s.FireDelay) + "}" +
         (i < MaxSlots ? ",\n" : "\n");
  }
  j += "  ],\n";
  j += "  \"projectiles\": " + DumpProjectilesJson() + ",\n";
  j += "  \"gibs\": " + Num(ActiveGibCount()) + ",\n";
  j += "  \"blood\": " + Num(ActiveBloodCount()) + ",\n";
  j += "  \"pickups\": " + DumpPickupsJson() + ",\n";
  j += "  \"quad\": " + DumpQuadJson() + ",\n";
  j += "  \"god\": " + DumpGodJson() + ",\n";
  j += DumpRulesJson();
  j += "  \"map\": " + DumpMapJson() + "\n";
  j += "}\n";
  return j;
}
