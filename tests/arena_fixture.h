#pragma once
// A small arena in memory: a few text rows become the map ('#' wall, '-' ledge), fighters are
// placed by hand, every cell is in view, and the pools start empty.
#include <initializer_list>
#include <string>
#include <vector>

#include "actors/heads.h"
#include "actors/slots.h"
#include "actors/visibility.h"
#include "actors/weapon_tables.h"
#include "actors/weapons.h"
#include "bots/navigation.h"
#include "core/components.h"
#include "core/fighter_input.h"
#include "effects/particles.h"
#include "effects/projectiles.h"
#include "game_fixture.h"
#include "platform/app.h"
#include "replay/sim_state.h"
#include "world/grid.h"
#include "world/powerups.h"

class ArenaTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Mode = MatchMode::FrontEnd;  // silent
    ClearSimulatedState();
    // The bots' platform graph follows the grid, as at every match start: the form's start above
    // built it from the grid the test before left, which the clear has just emptied.
    BuildPlatformsForPlayback();
    for (auto& column : VisibleCells)
      for (bool& cell : column) cell = true;
    DXDraw1.Back.Fill(0);
    if (BackgroundSurface.Empty()) BackgroundSurface.Create(650, 490);
    BackgroundSurface.Fill(0);
    DXImageList1.Trace = &Draws;
  }
  void TearDown() override {
    DXImageList1.Trace = nullptr;
    GameTest::TearDown();
  }

  // Row r of the text is map row `top` + r, column c is map column `left` + c.
  static void Map(std::initializer_list<const char*> rows, int left = 0, int top = 0) {
    int r = top;
    for (const char* row : rows) {
      for (int c = 0; row[c]; ++c) MapGrid(left + c, r) = row[c] == '#' ? Wall : row[c] == '-' ? Platform : Empty;
      ++r;
    }
  }

  // A living fighter with its feet at (x, y), aiming level the way it faces.
  static PlayerSlot& Fighter(int slot, double x, double y, int facing = 1) {
    PlayerSlot& s = Slots[slot];
    s = PlayerSlot{};
    s.Alive = true;
    s.X = x;
    s.Y = y;
    s.Facing = facing;
    s.Aim = 64;
    s.Health = 100;
    s.Weapon = BoltPistol;
    s.HasWeapon[BoltPistol] = true;
    s.Team = static_cast<uint8_t>(slot);
    return s;
  }

  int DrawsOf(const std::string& name) const {
    int n = 0;
    for (const DrawRecord& d : Draws) n += d.Name == name;
    return n;
  }

  std::vector<DrawRecord> Draws;
};
