#include "arena/passes.h"
#include "arena_fixture.h"
#include "shell/match_reset.h"
#include "world/doors.h"

namespace {
class DoorTest : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    ClearDoorsAndButtons();
    Doors.DoorCount = Doors.ButtonCount = 0;
  }
  void TearDown() override {
    ClearDoorsAndButtons();
    Doors.DoorCount = Doors.ButtonCount = 0;
    ArenaTest::TearDown();
  }
  // Door 1 at column 20 from row 10 down; a fighter standing in front has feet at y 10 * (10 + len).
  static DoorRecord& Door(int i, int length, uint8_t wait, bool approach, bool closes, int x = 20, int y = 10) {
    DoorRecord& d = Doors.DoorList[i];
    d = DoorRecord{};
    d.X = static_cast<uint8_t>(x);
    d.Y = static_cast<uint8_t>(y);
    d.Length = static_cast<uint8_t>(length);
    d.Wait = wait;
    d.OpensOnApproach = approach;
    d.ClosesByItself = closes;
    if (i > Doors.DoorCount) Doors.DoorCount = i;
    return d;
  }
  static ButtonRecord& Button(int i, int door, bool open, bool close, uint8_t mount = MountFree, int x = 30, int y = 20) {
    ButtonRecord& b = Doors.ButtonList[i];
    b = ButtonRecord{};
    b.X = static_cast<uint8_t>(x);
    b.Y = static_cast<uint8_t>(y);
    b.Kind = ButtonGreen;
    b.Mount = mount;
    b.Door = static_cast<uint8_t>(door);
    b.CanOpen = open;
    b.CanClose = close;
    if (i > Doors.ButtonCount) Doors.ButtonCount = i;
    return b;
  }
  // 'W' wall, '.' empty, top cell first.
  static std::string Cells(const DoorRecord& d) {
    std::string s;
    for (int k = 0; k < d.Length; ++k) s += MapGrid(d.X, d.Y + k) == Wall ? 'W' : MapGrid(d.X, d.Y + k) == Empty ? '.' : '?';
    return s;
  }
  void Pass(int n = 1) {
    for (int i = 0; i < n; ++i) DoorsPass();
  }
};
}  // namespace

TEST_F(DoorTest, ApproachFreesTheCellsFromTheBottomAndTheDoorWaitsThenCloses) {
  DoorRecord& d = Door(1, 3, 2, true, true);
  PlayerSlot& f = Fighter(1, 205, 130);
  // The approach moves the door in its own frame: bottom cell free at step 5, middle at 10, top at 15.
  struct {
    int step;
    int opening;
    const char* cells;
    bool fullyOpen;
  } open[] = {{1, 2, "WWW", false},   {4, 8, "WWW", false},   {5, 10, "WW.", false}, {9, 18, "WW.", false},
              {10, 20, "W..", false}, {14, 28, "W..", false}, {15, 30, "...", true}};
  int done = 0;
  for (auto c : open) {
    Pass(c.step - done);
    done = c.step;
    if (c.step == 1) f.Alive = false;  // it keeps moving without anyone in front
    EXPECT_EQ(d.Opening, c.opening) << c.step;
    EXPECT_EQ(Cells(d), c.cells) << c.step;
    EXPECT_EQ(d.FullyOpen, c.fullyOpen) << c.step;
  }
  EXPECT_EQ(d.Motion, DoorStill);
  // Hold was set to Wait * 10 two pixels before the end; one of its frames ran in that same step.
  EXPECT_EQ(d.Hold, 19);
  Pass(18);
  EXPECT_EQ(d.Opening, 30);
  Pass(1);
  EXPECT_EQ(d.Opening, 28);
  EXPECT_EQ(d.Hold, -1);
  // A fighter in the doorway does not stop it; the cells turn back to wall behind it.
  f.Alive = true;
  Pass(4);
  EXPECT_EQ(Cells(d), "W..");
  Pass(10);
  EXPECT_EQ(Cells(d), "WWW");
  EXPECT_EQ(d.Opening, 0);
  EXPECT_FALSE(d.FullyOpen);
  EXPECT_EQ(d.Motion, DoorStill);
  // At rest, closed, the fighter still there opens it again.
  Pass(1);
  EXPECT_EQ(d.Motion, DoorOpening);
}

TEST_F(DoorTest, OnlyALivingFighterStandingInTheZoneOpensARestingDoor) {
  struct {
    double x, y;
    bool alive, inAir, approach;
    int opening;
    bool opens;
  } cases[] = {
      {205, 130, true, false, true, 0, true},   {205, 130, true, true, true, 0, false},    // jumping past
      {205, 130, false, false, true, 0, false}, {205, 130, true, false, false, 0, false},  // a door that only a button opens
      {219.9, 130, true, false, true, 0, true}, {220, 130, true, false, true, 0, false},  {191, 106, true, false, true, 0, true},
      {205, 105, true, false, true, 0, false},  {205, 139.9, true, false, true, 0, true}, {205, 140, true, false, true, 0, false},
      {205, 130, true, false, true, 14, false},  // moving: standing there changes nothing
  };
  for (auto c : cases) {
    DoorRecord& d = Door(1, 3, 5, c.approach, true);
    d.Opening = c.opening;
    d.Motion = c.opening ? DoorClosing : DoorStill;
    PlayerSlot& f = Fighter(1, c.x, c.y);
    f.Alive = c.alive;
    f.InAir = c.inAir;
    Pass();
    EXPECT_EQ(d.Opening, c.opening + (c.opens ? 2 : c.opening ? -2 : 0)) << c.x << "," << c.y;
  }
}

TEST_F(DoorTest, SelfClosingWithWaitZeroClosesTheFrameAfterItOpens) {
  DoorRecord& d = Door(1, 1, 0, false, true);
  d.Motion = DoorOpening;
  Pass(5);
  EXPECT_TRUE(d.FullyOpen);
  EXPECT_EQ(Cells(d), ".");
  Pass(1);
  EXPECT_EQ(d.Opening, 8);
  EXPECT_EQ(Cells(d), "W");
}

TEST_F(DoorTest, ButtonsPressFromTheNextFrameAndTwoPressersFindTheDoorMoving) {
  DoorRecord& d = Door(1, 2, 0, false, false);
  ButtonRecord& b = Button(1, 1, true, true);
  Fighter(1, 305, 210);
  Fighter(2, 306, 211);
  Pass();
  // Pressed after the door moved: the door starts in the next frame. The second presser's call
  // found the door moving and did not reverse it.
  EXPECT_EQ(d.Opening, 0);
  EXPECT_EQ(d.Motion, DoorOpening);
  EXPECT_EQ(b.PressTimer, 30);
  Pass(10);
  EXPECT_EQ(d.Opening, 20);
  EXPECT_TRUE(d.FullyOpen);
  // Still in the zone: the toggling button reverses the door each time it comes to rest.
  EXPECT_EQ(d.Motion, DoorClosing);
  Pass(10);
  EXPECT_EQ(d.Opening, 0);
  EXPECT_EQ(d.Motion, DoorOpening);
  // Gone: the press shows for 30 frames, the door completes its movement and rests open.
  Slots[1].Alive = Slots[2].Alive = false;
  Draws.clear();
  Pass(29);
  EXPECT_EQ(b.PressTimer, 1);
  EXPECT_EQ(Draws.back().Name, "knopki");
  EXPECT_EQ(Draws.back().Frame, 10 + 4 * 2 + 1);
  Pass(1);
  EXPECT_EQ(Draws.back().Frame, 10 + 4 * 2);
  EXPECT_EQ(d.Opening, 20);
  EXPECT_EQ(d.Motion, DoorStill) << "a door that does not close by itself stays open";
}

TEST_F(DoorTest, OpenOnlyAndCloseOnlyButtonsActOnlyAtTheirEnd) {
  DoorRecord& d = Door(1, 2, 0, false, false);
  Button(1, 1, true, false);
  Button(2, 1, false, true, 5, 40, 20);
  PlayerSlot& f = Fighter(1, 405, 210);  // on the closing button
  Pass(3);
  EXPECT_EQ(d.Motion, DoorStill) << "a closed door is not closed further";
  f.X = 305;
  Pass(11);
  EXPECT_EQ(d.Opening, 20);
  EXPECT_EQ(d.Motion, DoorStill) << "the opening button leaves an open door alone";
  f.X = 405;
  Pass(11);
  EXPECT_EQ(d.Opening, 0);
}

TEST_F(DoorTest, PressZonesFollowTheMount) {
  // bx = 300, by = 200.
  struct {
    uint8_t mount;
    double x, y;
    bool hit;
  } cases[] = {
      {MountLeftWall, 290.1, 212, true}, {MountLeftWall, 290, 212, false},   {MountLeftWall, 300, 199.1, true},
      {MountLeftWall, 300, 225, false},  {MountCeiling, 305, 212.1, true},   {MountCeiling, 305, 212, false},
      {MountCeiling, 314.9, 220, true},  {MountCeiling, 315, 220, false},    {MountRightWall, 319.9, 212, true},
      {MountRightWall, 320, 212, false}, {MountRightWall, 310, 224.9, true}, {MountRightWall, 310, 225, false},
      {MountFloor, 305, 197.1, true},    {MountFloor, 305, 213, false},      {MountFloor, 295.1, 205, true},
      {MountFloor, 295, 205, false},     {MountFree, 292.1, 210, true},      {MountFree, 292, 210, false},
      {MountFree, 305, 197.1, true},     {MountFree, 305, 223, false},
  };
  for (auto c : cases) {
    DoorRecord& d = Door(1, 2, 0, false, false);
    ButtonRecord& b = Button(1, 1, true, true, c.mount);
    PlayerSlot& f = Fighter(1, c.x, c.y);
    f.InAir = true;  // airborne fighters press too
    Pass();
    EXPECT_EQ(b.PressTimer, c.hit ? 30 : 0) << int(c.mount) << " " << c.x << "," << c.y;
    EXPECT_EQ(d.Motion, c.hit ? DoorOpening : DoorStill);
  }
}

TEST_F(DoorTest, ButtonsWithoutADoorAndDoorsWithoutCellsWorkNothing) {
  ButtonRecord& b = Button(1, 1, true, true);
  Fighter(1, 305, 210);
  Pass();
  EXPECT_EQ(DrawsOf("knopki"), 0);
  EXPECT_EQ(b.PressTimer, 0);
  // On a map with doors, a button tied to none shows its press but moves no door, not even entry 0.
  DoorRecord& d = Door(1, 2, 0, false, false);
  b.Door = 0;
  Pass();
  EXPECT_EQ(DrawsOf("knopki"), 1);
  EXPECT_EQ(b.PressTimer, 30);
  EXPECT_EQ(d.Motion, DoorStill);
  EXPECT_EQ(Doors.DoorList[0].Motion, DoorStill);
  // A door the loader cut to no cells has no end to stop at: it never starts.
  DoorRecord& empty = Door(2, 0, 0, true, true, 30, 20);
  Fighter(1, 305, 200);
  Pass(3);
  EXPECT_EQ(empty.Opening, 0);
  EXPECT_EQ(MapGrid(30, 20), Empty);
}

TEST_F(DoorTest, PicturesStepWithTheMovement) {
  DoorRecord& d = Door(1, 2, 0, false, false);
  struct {
    int opening;
    int top, bottom;
  } cases[] = {{0, 11, 11}, {4, 15, 4}, {10, 11, 10}, {16, 6, 10}, {20, 10, 10}};
  for (auto c : cases) {
    d.Opening = c.opening;
    d.Motion = DoorStill;
    d.FullyOpen = c.opening == 20;
    Draws.clear();
    Pass();
    ASSERT_EQ(Draws.size(), 2u);
    EXPECT_EQ(Draws[0].Frame, c.top) << c.opening;
    EXPECT_EQ(Draws[0].Y, 100);
    EXPECT_EQ(Draws[1].Frame, c.bottom) << c.opening;
    EXPECT_EQ(Draws[1].Y, 110);
    EXPECT_EQ(Draws[1].X, 200);
  }
}

TEST_F(DoorTest, AMatchStartClosesEveryDoor) {
  DoorRecord& d = Door(1, 2, 0, false, false);
  d.Opening = 20;
  d.FullyOpen = true;
  Doors.ButtonList[3].PressTimer = 9;
  Mode = MatchMode::FrontEnd;
  ResetMatch(1, 0);
  for (const DoorRecord& r : Doors.DoorList) EXPECT_EQ(r.Opening | r.Motion | r.Hold | r.Length, 0);
  EXPECT_EQ(Doors.ButtonList[3].PressTimer, 0);
}
