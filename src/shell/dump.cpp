#include "shell/dump.h"

#include <cstdio>

#include "actors/slots.h"
#include "core/state.h"
#include "rules/scores.h"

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
}  // namespace

std::string DumpStateJson() {
  std::string j = "{\n";
  j += "  \"frame\": " + Num(FrameCounter) + ",\n";
  j += "  \"gametype\": " + Num(GameType) + ",\n";
  j += "  \"frontend\": " + Bool(FrontEndMode) + ",\n";
  j += "  \"matchover\": " + Bool(MatchOver) + ",\n";
  j += "  \"replay\": {\"active\": " + Bool(ReplayActive) + ", \"recording\": " + Bool(ReplayRecording) + "},\n";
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
         ", \"hasweapon\": " + Array(s.HasWeapon) + ", \"killer\": " + Num(s.Killer) + "}" +
         (i < MaxSlots ? ",\n" : "\n");
  }
  j += "  ]\n}\n";
  return j;
}
