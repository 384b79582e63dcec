/*
 * Walks the live match's simulated fields after a snapshot has been restored into them, and
 * reports the first value its record cannot hold. RestoreState in the exchange calls it between
 * restoring the host's snapshot and adopting its frame, and puts its own snapshot back on false.
 * Flags and floats are judged by type alone; integers are matched to the bounds table by path,
 * with indices stripped so one row covers a whole array.
 */
#include "shell/net_state_check.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/state.h"
#include "core/vocabulary.h"
#include "effects/particles.h"
#include "effects/projectiles.h"
#include "replay/sim_state.h"
#include "rules/control_points.h"
#include "world/doors.h"
#include "world/pickups.h"
#include "world/spawn_points.h"

namespace {
// The bounds of the fields whose values count a list or index a table, by their path in the
// field lists with the indices left out ("doors.buttons[].door").
struct Bound {
  const char* Path;
  // Both ends are allowed: a count may equal its list's size, while a table index stops at size -
  // 1.
  int64_t Low, High;
};
const Bound Bounds[] = {
    {"match.gametype", 0, GameTypeCount - 1},
    {"match.humans", 0, MaxSlots},
    {"match.computers", 0, MaxSlots},
    {"match.slotkind[]", 0, 2},
    {"fighters[].weapon", 0, WeaponCount - 1},
    {"spawnpointcount", 0, MaxSpawnPoints},
    {"doors.doorcount", 0, MaxDoors},
    {"doors.buttoncount", 0, MaxButtons},
    {"doors.buttons[].door", 0, MaxDoors},
    {"powerups.quad.holder", 0, MaxSlots},
    {"powerups.god.holder", 0, MaxSlots},
    {"pickups.medcount", 0, PickupListSize},
    {"pickups.weaponcount", 0, PickupListSize},
    {"pickups.armourcount", 0, PickupListSize},
    {"pickups.ammocount", 0, PickupListSize},
    {"pickups.weapon[].weapon", 0, WeaponCount - 1},
    {"particles.gibcount", 0, GibPoolSize},
    {"projectiles.bulletsused", 0, BulletPoolSize},
    {"projectiles.boltsused", 0, BoltPoolSize},
    {"projectiles.orbsused", 0, OrbPoolSize},
    {"projectiles.rocketsused", 0, RocketPoolSize},
    {"projectiles.grenadesused", 0, GrenadePoolSize},
    {"flags[].carrier", 0, MaxSlots},
    {"controlpoints.count", 0, MaxControlPoints},
};

// "doors.buttons[3].door" as "doors.buttons[].door".
std::string WithoutIndices(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    out += path[i];
    // The '[' is already copied; the skip stops on the last digit, so the next pass appends the
    // ']'.
    if (path[i] != '[') continue;
    while (i + 1 < path.size() && path[i + 1] != ']') ++i;
  }
  return out;
}

// One byte is read unsigned, so 0xFF gives 255; wider fields are signed, so a negative count falls
// below a Low of 0.
int64_t ValueOf(const fields::FieldRef& f) {
  switch (f.Size) {
    case 1: {
      uint8_t v;
      std::memcpy(&v, f.Address, 1);
      return v;
    }
    case 2: {
      int16_t v;
      std::memcpy(&v, f.Address, 2);
      return v;
    }
    case 4: {
      int32_t v;
      std::memcpy(&v, f.Address, 4);
      return v;
    }
    default: {
      int64_t v;
      std::memcpy(&v, f.Address, 8);
      return v;
    }
  }
}
}  // namespace

bool StateIsSound(std::string& why) {
  for (const fields::FieldRef& f : SimulatedFields()) {
    if (f.IsBool) {
      // Read as a byte, since loading a bool that holds, say, 2 is undefined behaviour.
      uint8_t b = 0;
      std::memcpy(&b, f.Address, 1);
      if (b > 1) return why = f.Path + " is neither true nor false", false;
      continue;
    }
    if (f.IsFloat) {
      double d = 0;
      if (f.Size == sizeof(double)) std::memcpy(&d, f.Address, sizeof d);
      else {
        float x = 0;
        std::memcpy(&x, f.Address, sizeof x);
        d = x;
      }
      // Infinities are refused as well as NaN; widening a float to double keeps both.
      if (!std::isfinite(d)) return why = f.Path + " is not a number", false;
      continue;
    }
    // The stripped path only finds the row; the message keeps f.Path, which names the exact
    // element.
    const std::string path = WithoutIndices(f.Path);
    for (const Bound& b : Bounds) {
      if (path != b.Path) continue;
      const int64_t v = ValueOf(f);
      if (v < b.Low || v > b.High)
        return why = f.Path + " is " + std::to_string(v) + ", outside " + std::to_string(b.Low) + ".." + std::to_string(b.High),
               false;
    }
  }
  return true;
}
