/*
 * Turns the pickup lists and power-up records into JSON text, leaving each record's fields to
 * FieldsJson.
 */
#include "world/dump_items.h"

#include "world/pickups.h"
#include "world/powerups.h"

namespace {
template <typename P>
std::string List(P (&list)[PickupListSize + 1]) {
  std::string s = "[";
  // Entry 0 is skipped, and the separator goes before each entry but the first, so none trails.
  for (int i = 1; i <= WorkingPickups; ++i) s += (i > 1 ? ", " : "") + FieldsJson(list[i]);
  return s + "]";
}
}  // namespace

std::string DumpPickupsJson() {
  return "{\n    \"med\": " + List(Pickups.MedPickups) + ",\n    \"weapon\": " + List(Pickups.WeaponPickups) +
         ",\n    \"armour\": " + List(Pickups.ArmourPickups) + ",\n    \"ammo\": " + List(Pickups.AmmoPickups) + "\n  }";
}

std::string DumpQuadJson() { return FieldsJson(PowerUps.Quad); }
std::string DumpGodJson() { return FieldsJson(PowerUps.God); }
