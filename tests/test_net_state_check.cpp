// A whole state from another machine is checked field by field before a match plays on from it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "core/fighters.h"
#include "core/random.h"
#include "core/state.h"
#include "game_fixture.h"
#include "rules/control_points.h"
#include "shell/local_start.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/net_state_check.h"
#include "world/doors.h"
#include "world/map_list.h"
#include "world/pickups.h"
#include "world/powerups.h"
#include "replay/sim_state.h"

namespace {
using HostileStateTest = ShippedMapsTest;
}  // namespace

TEST_F(HostileStateTest, EveryPlayedStateIsSoundAndEveryLieIsRefusedByName) {
  // Real matches, busy ones with doors and flags, pass all along.
  for (const char* mode : {"dm", "ctf", "points"}) {
    InputRandSeed(7);
    PrepareLocalStart(mode, "foundry");
    PlaceLocalPlayers(1, 9, 5);
    MenuAction(LocalStartCode(mode));
    for (int t = 0; t < 600; ++t) {
      Tick();
      std::string why;
      if (t % 50 == 0) {
        ASSERT_TRUE(StateIsSound(why)) << mode << " tick " << t << ": " << why;
      }
    }
  }
  // What a hostile host could send: a count past its list, an index past its table, a flag
  // that is neither, a coordinate that is no number. Each is named, and the state is refused.
  struct Lie {
    const char* Field;
    std::function<void()> Tell;
  } lies[] = {
      {"doors.doorcount", [] { Doors.DoorCount = 120; }},
      {"doors.buttoncount", [] { Doors.ButtonCount = -1; }},
      {"pickups.weaponcount", [] { Pickups.WeaponPickupCount = PickupListSize + 1; }},
      {"match.gametype", [] { Match.GameType = 99; }},
      {"fighters[3].weapon", [] { Slots[3].Weapon = 40; }},
      {"powerups.quad.holder", [] { PowerUps.Quad.Holder = 11; }},
      {"controlpoints.count", [] { ControlPointSet.ControlPointCount = MaxControlPoints + 1; }},
      {"fighters[2].x", [] { Slots[2].X = std::numeric_limits<double>::quiet_NaN(); }},
  };
  Snapshot clean;
  TakeSnapshot(clean);
  for (const Lie& l : lies) {
    RestoreSnapshot(clean);
    l.Tell();
    std::string why;
    EXPECT_FALSE(StateIsSound(why)) << l.Field;
    EXPECT_NE(why.find(l.Field), std::string::npos) << l.Field << ": " << why;
  }
  RestoreSnapshot(clean);
}
