// Line of sight: the ray tables, the cone around the aim, walls and translucent walls, the
// visible flags of shots, and the outline of the visible region.
#include <cmath>

#include "arena_fixture.h"
#include "core/fighter_input.h"
#include "core/random.h"
#include "core/vocabulary.h"

namespace {
// Puts the viewer in slot 1 with View All off, so that the cone and the walls decide what is seen.
// Both are globals, and TearDown turns View All on again for other tests.
class SightTest : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    for (auto& row : TranslucentMark)
      for (uint8_t& m : row) m = 0;
    ViewAll = false;
    LocalSlot = 1;
  }
  void TearDown() override {
    ViewAll = true;
    ArenaTest::TearDown();
  }
  // The viewer's own cell is (cx, cy) = (30, 20): feet at (300, 400 / 2 + 20).
  static PlayerSlot& Viewer(int aim, int facing) {
    PlayerSlot& p = Fighter(1, 300, 220, facing);
    p.Aim = aim;
    // The view is worked out here, once. A test that changes the aim, the facing or the map
    // afterwards has to call Viewer or ComputeVisibility again before it asks for cells.
    ComputeVisibility();
    return p;
  }
  // Offsets count from cell (30, 20), so this fits only a fighter placed by Viewer; tests that
  // stand elsewhere ask CellVisible directly.
  static bool Seen(int dx, int dy) { return CellVisible(30 + dx, 20 + dy); }
};
}  // namespace

// Rays 0 to 128 sweep half a circle from straight down over the side to straight up. The aim in
// the tests below runs the other way: 0 is up, 64 level and 128 down.
TEST(SightTables, RaysWalkCellByCellFromTheViewersCell) {
  BuildLineOfSightTables();
  struct Case {
    int ray, entry, dx, dy;
  } cases[] = {
      {0, 1, 0, 1},    {0, 40, 0, 40},     // straight down
      {64, 1, 1, 0},   {64, 40, 40, 0},    // to the side
      {128, 1, 0, -1}, {128, 40, 0, -40},  // up: the cell above starts ten pixels above the start
      {32, 1, 1, 1},                       // a diagonal enters the corner cell at once
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RayTable[c.ray][0].DX, 0);
    EXPECT_EQ(RayTable[c.ray][c.entry].DX, c.dx) << "ray " << c.ray << " entry " << c.entry;
    EXPECT_EQ(RayTable[c.ray][c.entry].DY, c.dy) << "ray " << c.ray << " entry " << c.entry;
  }
  for (const auto& ray : RayTable)
    for (int n = 1; n <= 40; ++n) {
      // A step of 1 goes to a side neighbour and 2 to a diagonal one. 0 would repeat a cell and 3
      // would leave a gap that a wall could slip through.
      int step = std::abs(ray[n].DX - ray[n - 1].DX) + std::abs(ray[n].DY - ray[n - 1].DY);
      EXPECT_TRUE(step == 1 || step == 2) << "each entry is a neighbour of the last";
    }
  // The disc holds cells with dx * dx + dy * dy below 38 * 38 = 1444: 37 gives 1369 and is inside,
  // 38 gives 1444 and is just outside.
  EXPECT_TRUE(DiscMask[37][0]);
  EXPECT_FALSE(DiscMask[38][0]);
  EXPECT_TRUE(DiscMask[26][27]);   // 1405 < 1444
  EXPECT_FALSE(DiscMask[27][27]);  // 1458
}

TEST_F(SightTest, ConeAroundTheAimAndTheCellsAroundTheViewer) {
  struct Case {
    const char* what;
    int aim, facing, dx, dy;
    bool seen;
  } cases[] = {
      {"ahead, level", 64, 1, 10, 0, true},
      {"ahead when facing left", 64, -1, -10, 0, true},
      {"behind at close range", 64, 1, -3, 0, false},
      {"behind but next to the viewer", 64, 1, -1, 1, true},
      {"above a level aim", 64, 1, 0, -10, false},
      {"aiming up: straight above", 0, 1, 0, -15, true},
      {"aiming up: the cone wraps over the top", 0, 1, -5, -12, true},
      {"aiming up: level behind stays dark", 0, 1, -10, 0, false},
      {"aiming down", 128, 1, 0, 15, true},
  };
  for (const Case& c : cases) {
    Viewer(c.aim, c.facing);
    EXPECT_EQ(Seen(c.dx, c.dy), c.seen) << c.what;
  }
  // The reach is measured from column 10 because the grid ends at column 64: from column 30, 37
  // cells ahead would already be column 67.
  PlayerSlot& p = Fighter(1, 100, 220);  // cell (10, 20)
  p.Aim = 64;
  ComputeVisibility();
  EXPECT_TRUE(CellVisible(10 + 37, 20));
  EXPECT_FALSE(CellVisible(10 + 38, 20)) << "rays reach 38 cells";
  ViewAll = true;
  Viewer(64, 1);
  EXPECT_TRUE(Seen(-10, 0) && CellVisible(0, 0) && CellVisible(64, 48)) << "View All sees everything";
}

TEST_F(SightTest, WallsStopRaysAndTranslucentWallsLetThemPass) {
  // One wall cell at column 35, five cells ahead of the viewer in column 30. The cell before it is
  // seen; the wall and what lies behind it are not.
  Map({"#"}, 35, 20);
  Viewer(64, 1);
  EXPECT_TRUE(Seen(4, 0));
  EXPECT_FALSE(Seen(5, 0)) << "the wall itself stays dark";
  EXPECT_FALSE(Seen(8, 0));
  MapGrid(35, 20) = Platform;
  Viewer(64, 1);
  EXPECT_FALSE(Seen(8, 0)) << "a ledge stops the view like a wall";
  MapGrid(35, 20) = Wall;
  // The index order differs: TranslucentMark takes the row first, MapGrid the column.
  TranslucentMark[20][35] = 1;
  Viewer(64, 1);
  EXPECT_TRUE(Seen(5, 0));
  EXPECT_TRUE(Seen(8, 0));
}

TEST_F(SightTest, RaysNeverMarkTheMapEdgeAndOddViewersStayInTheGrid) {
  PlayerSlot& p = Fighter(1, 30, 50, -1);  // cell (3, 3), looking left at the edge
  p.Aim = 70;
  ComputeVisibility();
  EXPECT_TRUE(CellVisible(1, 3) && CellVisible(1, 2));
  for (int r = 0; r <= 48; ++r) EXPECT_FALSE(CellVisible(0, r)) << "row " << r;
  for (int c = 0; c <= 64; ++c) EXPECT_FALSE(CellVisible(c, 0)) << "column " << c;
  // A dead network fighter carries its spawn choice as an aim above 200; a fighter may stand
  // off the grid. Neither reads past a table.
  struct Case {
    // Aims of 250 and -300 lie outside 0..128. The position (700, 600) falls in column 70 and row
    // 58, past the last column 64 and row 48, and (-40, -40) lies before the first.
    double x, y;
    int aim;
  } cases[] = {{300, 220, 250}, {300, 220, -300}, {-40, -40, 64}, {700, 600, 64}};
  // A copy of all 129 rays with 41 entries each, taken before the odd viewers run, so that a write
  // past the grid into the tables shows up afterwards.
  static RayStep rays[129][41];
  std::copy(&RayTable[0][0], &RayTable[0][0] + 129 * 41, &rays[0][0]);
  for (const Case& c : cases) {
    PlayerSlot& q = Fighter(1, c.x, c.y);
    q.Aim = c.aim;
    ComputeVisibility();
    int seen = 0;
    for (const auto& column : VisibleCells)
      for (bool v : column) seen += v;
    EXPECT_LE(seen, 3 * 3 + 41 * 81);
  }
  for (int i = 0; i <= 128; ++i)
    for (int n = 0; n <= 40; ++n) ASSERT_EQ(RayTable[i][n].DX, rays[i][n].DX) << "the tables beside the grid stay whole";
}

TEST_F(SightTest, ShotsAndProjectilesFollowTheView) {
  Projectiles.Bullets[1] = Bullet{};
  Projectiles.Bullets[1].Active = 1;
  Projectiles.Bullets[1].X = 400;  // ahead
  Projectiles.Bullets[1].Y = 200;
  Projectiles.Rockets[1] = Rocket{};
  Projectiles.Rockets[1].Flying = 1;
  Projectiles.Rockets[1].X = 200;  // behind
  Projectiles.Rockets[1].Y = 200;
  // Starts as visible, so the 0 expected below has to be written by MarkProjectileVisibility.
  Projectiles.Rockets[1].Visible = 1;
  Projectiles.BulletsUsed = Projectiles.RocketsUsed = 1;
  PlayerSlot& p = Slots[1];
  Viewer(64, 1);
  Fighter(2, 250, 220);
  // The viewer stands at x 300 and looks right, so the trace starts out of sight at 250 and ends
  // in sight at 450. It counts as visible although its start is not.
  Slots[2].TraceStartX = 250, Slots[2].TraceStartY = 200;  // behind ...
  Slots[2].TraceEndX = 450, Slots[2].TraceEndY = 200;      // ... into view
  // The two marking calls go by the computed view, so this has to run first, and again after the
  // viewer turns.
  ComputeVisibility();
  MarkShotVisibility();
  MarkProjectileVisibility();
  EXPECT_EQ(Projectiles.Bullets[1].Visible, 1);
  EXPECT_EQ(Projectiles.Rockets[1].Visible, 0);
  EXPECT_TRUE(Slots[2].TraceVisible);
  // Turning round swaps the results: the rocket at x 200 now lies ahead and the bullet at x 400
  // behind.
  p.Facing = -1;
  ComputeVisibility();
  MarkShotVisibility();
  MarkProjectileVisibility();
  EXPECT_EQ(Projectiles.Bullets[1].Visible, 0);
  EXPECT_EQ(Projectiles.Rockets[1].Visible, 1);
}

TEST_F(SightTest, OutlineDotsRunClockwiseOnOpenSides) {
  for (auto& column : VisibleCells)
    for (bool& v : column) v = false;
  // Two cells side by side, set by hand with the column first. They cover the pixels from (100,
  // 100) to (119, 109).
  VisibleCells[10][10] = VisibleCells[11][10] = true;
  const uint16_t top = Rgb565(60, 60, 250), side = Rgb565(80, 80, 250), second = Rgb565(80, 120, 250);
  struct Case {
    int frame, x, y;
    uint16_t colour;
  } cases[] = {
      {0, 100, 100, top},  {0, 105, 100, second}, {3, 103, 100, top},  // top runs right
      {0, 120, 109, side}, {3, 117, 109, side},                        // bottom runs left
      {3, 100, 107, side},                                             // left runs up
      {3, 119, 103, side},                                             // right runs down
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a dot left by the frame before cannot satisfy the check.
    DXDraw1.Back.Fill(0);
    Match.FrameCounter = c.frame;
    DrawViewOutline();
    EXPECT_EQ(DXDraw1.Back.GetPixel(c.x, c.y), c.colour) << c.frame << ": " << c.x << "," << c.y;
  }
  Match.FrameCounter = 3;
  DXDraw1.Back.Fill(0);
  DrawViewOutline();
  // At frame 3 an open right side has a dot three pixels down and an open left side one seven
  // pixels down. On the shared edge these would be (109, 103) and (110, 107), so both must stay
  // black.
  EXPECT_EQ(DXDraw1.Back.GetPixel(109, 103), 0) << "no dots between two visible cells";
  EXPECT_EQ(DXDraw1.Back.GetPixel(110, 107), 0);
  Match.FrameCounter = 0;
}

TEST_F(SightTest, WhatIsSeenNeverChangesTheRandomNumbers) {
  // Two fighters firing every trace weapon, one seen and one not, with and without View All.
  uint64_t after[2];
  for (int all = 0; all < 2; ++all) {
    ViewAll = all != 0;
    Viewer(64, 1);
    for (int s = 2; s <= 4; ++s) {
      PlayerSlot& f = Fighter(s, s == 3 ? 150 : 400, 220);  // slot 3 behind the viewer
      f.Weapon = s == 2 ? SpinningGun : s == 3 ? MachineGun : Shotgun;
      f.Charge = 30;
      f.Ammo[AmmoRounds] = 50;
      FighterInputs[s].Buttons[ControlFire] = true;
      // Timers and counts are set again in each pass, so that both passes start from the same
      // scene.
      Shots.Pellets[s].Timer = 10;
      Shots.Pellets[s].Count = 10;
      Shots.BulletMarks[s].Timer = 3;
      Shots.BulletMarks[s].X = f.X > 300 ? 420 : 120;
      Shots.BulletMarks[s].Y = 200;
    }
    // Seeded after the scene is built, so both passes draw from the same point of the sequence.
    RandSeed(5);
    for (int i = 0; i < 5; ++i) {
      ComputeVisibility();
      DrawTraces();
    }
    // A draw skipped for an unseen fighter would leave the generator in another state. That would
    // make the match depend on who is watching.
    after[all] = RandState();
    // The inputs are globals, so the fire buttons are released again.
    for (int s = 2; s <= 4; ++s) FighterInputs[s].Buttons[ControlFire] = false;
  }
  EXPECT_EQ(after[0], after[1]);
}
