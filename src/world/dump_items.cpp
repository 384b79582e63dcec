#include "world/dump_items.h"

#include "world/pickups.h"
#include "world/powerups.h"

namespace {
std::string N(long v) { return std::to_string(v); }
std::string B(bool b) { return b ? "true" : "false"; }

template <typename P>
std::string Entry(const P& p, const char* what, long value) {
  return "{\"x\": " + N(p.X) + ", \"y\": " + N(p.Y) + ", \"" + what + "\": " + N(value) +
         ", \"present\": " + B(p.Present) + ", \"countdown\": " + N(p.Countdown) + "}";
}

template <typename P, typename Value>
std::string List(const P (&list)[PickupListSize + 1], const char* what, Value value) {
  std::string s = "[";
  for (int i = 1; i <= WorkingPickups; ++i) s += (i > 1 ? ", " : "") + Entry(list[i], what, value(list[i]));
  return s + "]";
}

std::string PowerUpJson(const PowerUp& p) {
  return "{\"x\": " + N(p.X) + ", \"y\": " + N(p.Y) + ", \"present\": " + B(p.Present) + ", \"taken\": " +
         B(p.Taken) + ", \"countdown\": " + N(p.Countdown) + ", \"effecttimer\": " + N(p.EffectTimer) +
         ", \"holder\": " + N(p.Holder) + ", \"animframe\": " + N(p.AnimFrame) + "}";
}
}  // namespace

std::string DumpPickupsJson() {
  return "{\n    \"med\": " + List(MedPickups, "amount", [](const MedPickup& p) { return p.Amount; }) +
         ",\n    \"weapon\": " + List(WeaponPickups, "weapon", [](const WeaponPickup& p) { return p.Weapon; }) +
         ",\n    \"armour\": " + List(ArmourPickups, "kind", [](const ArmourPickup& p) { return p.Kind; }) +
         ",\n    \"ammo\": " + List(AmmoPickups, "kind", [](const AmmoPickup& p) { return p.Kind; }) + "\n  }";
}

std::string DumpQuadJson() { return PowerUpJson(Quad); }
std::string DumpGodJson() { return PowerUpJson(God); }
