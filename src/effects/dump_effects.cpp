#include "effects/dump_effects.h"

#include <cstdio>

#include "effects/projectiles.h"

namespace {
std::string D(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string Common(int i, int owner, double x, double y, double vx, double vy) {
  return "{\"record\": " + D(i) + ", \"owner\": " + D(owner) + ", \"x\": " + D(x) + ", \"y\": " + D(y) +
         ", \"vx\": " + D(vx) + ", \"vy\": " + D(vy);
}

template <typename T, typename InUse, typename State>
std::string List(const T* pool, int used, InUse inUse, State state) {
  std::string s = "[";
  bool first = true;
  for (int i = 1; i <= used; ++i) {
    const T& r = pool[i];
    if (!inUse(r)) continue;
    s += std::string(first ? "" : ", ") + Common(i, r.Owner, r.X, r.Y, r.VX, r.VY) + state(r) + "}";
    first = false;
  }
  return s + "]";
}

template <typename T>
std::string Blast(const T& r) {
  return ", \"flying\": " + D(r.Flying) + ", \"blastkind\": " + D(r.BlastKind) + ", \"blastframe\": " +
         D(r.BlastFrame);
}
}  // namespace

std::string DumpProjectilesJson() {
  auto active = [](const auto& r) { return r.Active != 0; };
  auto blasting = [](const auto& r) { return r.Flying != 0 || r.BlastFrame > 0; };
  std::string j = "{";
  j += "\"bullets\": " + List(Bullets, BulletsUsed, active, [](const Bullet& r) {
    return ", \"impact\": " + D(r.Impact) + ", \"launch\": " + D(r.LaunchFlag);
  });
  j += ", \"bolts\": " + List(Bolts, BoltsUsed, active, [](const Bolt& r) { return ", \"launch\": " + D(r.LaunchFlag); });
  j += ", \"orbs\": " + List(Orbs, OrbsUsed, active, [](const Orb& r) { return ", \"age\": " + D(r.Age); });
  j += ", \"rockets\": " + List(Rockets, RocketsUsed, blasting, [](const Rocket& r) { return Blast(r); });
  j += ", \"grenades\": " + List(Grenades, GrenadesUsed, blasting, [](const Grenade& r) {
    return Blast(r) + ", \"fuse\": " + D(r.Fuse);
  });
  return j + "}";
}
