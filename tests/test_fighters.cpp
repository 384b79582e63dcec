/*
 * Runs the fighter rules one step at a time and compares the outcome: movement against the cells,
 * buttons and bot codes turned into actions, aiming, deaths and respawns, sound levels, and what
 * is drawn. Most tests loop over a table of cases that share global state: Slots, FighterInputs,
 * Match, Mode, the cells and the spawn points. FreshMatch resets these and has to come before Grid
 * and Fighter, since it clears both the cells and the slots. Drawing tests read a trace of sprite
 * names, places and frames instead of pixels. Globals FreshMatch leaves alone, such as KeyDown,
 * AimAtPointer and Pause, are put back by the tests that change them.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "actors/control_step.h"
#include "actors/damage.h"
#include "actors/fighter_draw.h"
#include "actors/kill_log.h"
#include "actors/movement.h"
#include "actors/slots.h"
#include "effects/sound_at.h"
#include "actors/visibility.h"
#include "actors/weapon_tables.h"
#include "actors/weapons.h"
#include "core/components.h"
#include "core/fighter_input.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/vocabulary.h"
#include "effects/shots.h"
#include "game_fixture.h"
#include "platform/key_codes.h"
#include "platform/sound.h"
#include "replay/sim_state.h"
#include "rules/rounds.h"
#include "rules/score_panel.h"
#include "shell/aim_pointer.h"
#include "shell/crosshair.h"
#include "shell/passes.h"
#include "shell/input.h"
#include "shell/local_start.h"
#include "shell/pause.h"
#include "shell/menu_state.h"
#include "world/grid.h"
#include "world/map_list.h"
#include "world/spawn_points.h"

namespace {
// Cells from text rows starting at column 0 of `firstRow`: '#' wall, '-' platform.
void Grid(int firstRow, const std::vector<std::string>& rows) {
  // The loop writes just the cells the rows cover, so without this clearing the walls of an
  // earlier case would stay around them.
  ClearMapGrid();
  // MapGrid takes the column first, then the row. Nothing here checks the rows against the size of
  // the map, so a caller's rows have to fit from `firstRow` down.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      MapGrid(static_cast<int>(c), firstRow + static_cast<int>(r)) = rows[r][c] == '#'   ? Wall
                                                                     : rows[r][c] == '-' ? Platform
                                                                                         : Empty;
}
// Cells are 10 pixels wide, as column 30 for a fighter at x 300 shows further down, so 64 of them
// span x 0 to 639.
const std::string Floor(64, '#');

// Leaves a local death match with one human, no cells and no fighter alive. Each slot's number is
// its team, so no two slots share a team until a case sets one. Slot numbers start at 1; element 0
// is reset with the others but gets no team, kind or input.
void FreshMatch() {
  for (PlayerSlot& s : Slots) s = PlayerSlot{};
  for (int i = 1; i <= MaxSlots; ++i) {
    Slots[i].Team = static_cast<uint8_t>(i);
    Match.SlotKind[i] = SlotEmpty;
    FighterInputs[i] = FighterInput{};
  }
  ClearMapGrid();
  Match.GameType = GameDeathMatch;
  Mode = MatchMode::Local;
  Match.FrameCounter = 0;
  Match.HumanCount = 1;
  Match.ComputerCount = 0;
  LocalSlot = 1;
  Match.TeamScore[1] = Match.TeamScore[2] = 0;
  // Just points 1 to 3 are set, so requests such as 0, 4 or -3 lie outside the map's points. Point
  // 2 at (300, 150) is the one whose respawn is checked in detail: the fighter appears 16 pixels
  // higher, at Y 134.
  SpawnPointCount = 3;
  SpawnPoints[1] = {100, 200};
  SpawnPoints[2] = {300, 150};
  SpawnPoints[3] = {500, 400};
}

// Sets just the fields listed here, so Armour, Frags, Ammo or speeds from an earlier use of the
// slot stay unless FreshMatch ran in between. `y` is the height of the feet: on a floor in row 20
// a standing fighter has Y 201. The reference points into Slots, so a change through it reaches
// the simulation directly.
PlayerSlot& Fighter(int slot, double x, double y, bool inAir = false, int facing = 1) {
  PlayerSlot& s = Slots[slot];
  s.Alive = true;
  s.Health = 100;
  s.X = x;
  s.Y = y;
  s.InAir = inAir;
  s.Facing = facing;
  s.Pose = PoseStanding;
  s.Frame = 1;
  s.Weapon = BoltPistol;
  s.HasWeapon[BoltPistol] = true;
  s.Aim = 64;
  return s;
}
}  // namespace

// Each case: a small map, a fighter's state, at most one action, then one movement step.
TEST(Movement, CollisionRules) {
  // `wallAhead` starts in row 18: two wall cells in column 12, from x 120, above a floor in row
  // 20. A flight from 112.5 at speed 3 reaches 115.5, meets the wall and ends 1 back, at 114.5
  // with VX 0.
  const std::vector<std::string> wallAhead = {std::string(12, '.') + "#", std::string(12, '.') + "#", Floor};
  // Fields that begin with `e` are the values expected after one step. In free flight the position
  // moves first and 0.3 is added to VY afterwards: from Y 182 with VY -3 the fighter goes to 179
  // and VY becomes -2.7. Where a wall stops the jump, VY ends at 0.3 instead, so the speed was
  // zeroed before the pull was added.
  struct Case {
    const char* what;
    int firstRow;
    std::vector<std::string> rows;
    double x, y, vx, vy;
    bool inAir;
    int facing, action;
    double ex, ey, evx, evy;
    bool eInAir;
    int eFacing;
  } cases[] = {
      {"walking into a wall undoes the step", 18, wallAhead, 112.5, 201, 0, 0, false, 1, ActionStepRight, 112.5, 201, 0, 0, false,
       1},
      {"flying into a wall is pushed back by 1", 18, wallAhead, 112.5, 185, 3, 0, true, 1, 0, 114.5, 185, 0, 0.3, true, 1},
      {"a wall above the head stops the jump", 15, {Floor}, 100, 182, 0, -3, true, 1, 0, 100, 180, 0, 0.3, true, 1},
      {"a platform above lets the jump through",
       15,
       {std::string(64, '-')},
       100,
       182,
       0,
       -3,
       true,
       1,
       0,
       100,
       179,
       0,
       -2.7,
       true,
       1},
      {"falling onto a platform lands", 20, {std::string(64, '-')}, 100, 198, 0, 2.5, true, 1, 0, 100, 201, 0, 0, false, 1},
      {"fast to the right stops at 637", 20, {}, 630, 100, 20, 0, true, 1, 0, 637, 100, 20, 0.3, true, 1},
      {"fast to the left stops at 5", 20, {}, 10, 100, -20, 0, true, -1, 0, 5, 100, -20, 0.3, true, -1},
      {"landing snaps to the 2.5 grid and 10k + 1", 20, {Floor}, 101.3, 199, 0.3, 1.5, true, 1, 0, 102.5, 201, 0, 0, false, 1},
      {"right while facing left only turns", 20, {Floor}, 100, 201, 0, 0, false, -1, ActionStepRight, 100, 201, 0, 0, false, 1},
      {"a step moves 2.5", 20, {Floor}, 100, 201, 0, 0, false, -1, ActionStepLeft, 97.5, 201, 0, 0, false, -1},
  };
  // The landing case shows both snaps: X 101.3 + 0.3 = 101.6 goes to the nearest multiple of 2.5,
  // 102.5, and Y 199 + 1.5 = 200.5 goes to 201. The map's sides hold the position but not the
  // speed: 630 + 20 is cut to 637 while VX stays 20.
  for (const Case& c : cases) {
    FreshMatch();
    Grid(c.firstRow, c.rows);
    PlayerSlot& s = Fighter(1, c.x, c.y, c.inAir, c.facing);
    s.VX = c.vx;
    s.VY = c.vy;
    // The expected values hold for both calls together. A step from 112.5 towards the wall has to
    // be gone by the end of MoveFighter, whichever of the two calls takes it back.
    if (c.action != ActionNone) FighterAction(1, c.action);
    MoveFighter(1);
    // This comparison allows a difference of four units in the last place, which absorbs the
    // rounding of sums such as -3 + 0.3 but no real change of the rule.
    EXPECT_DOUBLE_EQ(s.X, c.ex) << c.what;
    EXPECT_DOUBLE_EQ(s.Y, c.ey) << c.what;
    EXPECT_DOUBLE_EQ(s.VX, c.evx) << c.what;
    EXPECT_DOUBLE_EQ(s.VY, c.evy) << c.what;
    EXPECT_EQ(s.InAir, c.eInAir) << c.what;
    EXPECT_EQ(s.Facing, c.eFacing) << c.what;
  }
}

// The jump starts with VY -5 and gains 0.3 a step, so the fighter is back at its starting height
// after about 34 steps. The 80 steps leave room for the landing pose to run out and the fighter to
// stand again.
TEST(Movement, AJumpTakesOffRollsLandsAndStands) {
  FreshMatch();
  Grid(20, {Floor});
  PlayerSlot& s = Fighter(1, 100, 201);
  FighterInputs[1].Buttons[ControlJump] = true;
  ControlStep();
  FighterInputs[1].Buttons[ControlJump] = false;
  std::vector<int> poses;
  // MoveFighter runs here outside a whole tick, so the frame counter is advanced by hand.
  // ControlStep is not called again, so no second jump can start.
  for (int t = 1; t <= 80; ++t) {
    Match.FrameCounter = t;
    MoveFighter(1);
    // Repeats are folded, so the list checks the order of the poses and not how long each one
    // lasts.
    if (poses.empty() || poses.back() != s.Pose) poses.push_back(s.Pose);
  }
  EXPECT_EQ(poses, (std::vector<int>{PoseTakingOff, PoseRolling, PoseLanding, PoseStanding}));
  EXPECT_DOUBLE_EQ(s.Y, 201);
  EXPECT_FALSE(s.InAir);
}

TEST(Movement, FarOutsideAnOpenMapFindsOnlyAir) {
  FreshMatch();
  // Every stored cell becomes a wall, so a lookup clamped or wrapped back into the store would
  // stop the fighter: VX would fall to 0 or InAir would turn false. Keeping both shows that
  // heights of -3000 and 2000 read as air.
  for (auto& row : MapGridStore)
    for (int32_t& cell : row) cell = Wall;
  for (double y : {-3000.0, 2000.0}) {
    PlayerSlot& s = Fighter(1, 637, y, true);
    s.VX = 3;
    MoveFighter(1);
    EXPECT_TRUE(s.InAir) << y;
    EXPECT_DOUBLE_EQ(s.VX, 3) << y;
  }
}

// Buttons and the bot's code become actions in a fixed order; the outcome shows the order.
TEST(Controls, ButtonsTurnIntoActionsInOrder) {
  // `bot` is the code placed in FighterInputs, with 0 for none. Right is handled before left: the
  // fighter steps to 102.5, then left merely turns it, as it still faces right. Bot jumps
  // alternate between the sides, so the last code gives -3.5 and the one before it 3.5. A jump by
  // button sets InAir at once, while a bot jump gives VY -5 and the pose but leaves InAir false.
  struct Case {
    const char* what;
    bool right, jump, left;
    int bot;
    double ex, evx, evy;
    int eFacing, ePose;
    bool eInAir;
  } cases[] = {
      {"right and jump: jump right, then one steer", true, true, false, 0, 100, 1.85, -5, 1, PoseTakingOff, true},
      {"left and jump mirror it", false, true, true, 0, 100, -1.85, -5, -1, PoseTakingOff, true},
      {"right and left: a step, then a turn", true, false, true, 0, 102.5, 0, 0, -1, PoseWalking, false},
      {"a pending bot code stops walking", true, false, false, ActionBotJump, 100, 0, -5, 1, PoseTakingOff, false},
      {"the first bot jump to the right has speed 0", false, false, false, ActionBotJump + 1, 100, 0, -5, 1, PoseTakingOff,
       false},
      {"the last bot jump is the fastest to the left", false, false, false, ActionBotJumpLast, 100, -3.5, -5, -1, PoseTakingOff,
       false},
      {"the one before is the fastest to the right", false, false, false, ActionBotJumpLast - 1, 100, 3.5, -5, 1, PoseTakingOff,
       false},
      {"an unknown code does nothing", false, false, false, 17, 100, 0, 0, 1, PoseStanding, false},
  };
  for (const Case& c : cases) {
    FreshMatch();
    Grid(20, {Floor});
    PlayerSlot& s = Fighter(1, 100, 201);
    FighterInputs[1].Buttons[ControlRight] = c.right;
    FighterInputs[1].Buttons[ControlJump] = c.jump;
    FighterInputs[1].Buttons[ControlLeft] = c.left;
    FighterInputs[1].Action = c.bot;
    // MoveFighter is not called, so X changes by a walking step alone and the speeds are as the
    // actions left them, before any pull is added.
    ControlStep();
    EXPECT_DOUBLE_EQ(s.X, c.ex) << c.what;
    EXPECT_DOUBLE_EQ(s.VX, c.evx) << c.what;
    EXPECT_DOUBLE_EQ(s.VY, c.evy) << c.what;
    EXPECT_EQ(s.Facing, c.eFacing) << c.what;
    EXPECT_EQ(s.Pose, c.ePose) << c.what;
    EXPECT_EQ(s.InAir, c.eInAir) << c.what;
  }
}

TEST(Controls, ADeadFighterOnlyAsksToSpawnAndNotInPlayback) {
  // Every machine of a network match draws the request alike, from the stream the host seeded.
  struct Case {
    bool network, playback, asks;
  } cases[] = {{false, false, true}, {true, false, true}, {false, true, false}};
  for (const Case& c : cases) {
    FreshMatch();
    Mode = c.network ? MatchMode::NetworkHost : c.playback ? MatchMode::Replay : MatchMode::Local;
    // FreshMatch left this slot dead. The three buttons held below show that no step or jump gets
    // through: X stays 50 and the pose stays standing.
    PlayerSlot& s = Slots[2];
    s.X = 50;
    s.Facing = 1;
    FighterInputs[2].Buttons[ControlRight] = FighterInputs[2].Buttons[ControlJump] = FighterInputs[2].Buttons[ControlFire] = true;
    ControlStep();
    EXPECT_DOUBLE_EQ(s.X, 50);
    EXPECT_EQ(s.Pose, PoseStanding);
    if (c.asks) {
      // The point is drawn at random, so the test can check its range, 1 to SpawnPointCount, but
      // not its value. A request of 0 means the fighter has not asked.
      EXPECT_GE(FighterInputs[2].SpawnRequest, 1);
      EXPECT_LE(FighterInputs[2].SpawnRequest, SpawnPointCount);
    } else {
      EXPECT_EQ(FighterInputs[2].SpawnRequest, 0) << c.network << c.playback;
    }
  }
}

TEST(Controls, MouseSamplingAimsFiresAndSwitchesOnce) {
  FreshMatch();
  // The pointer's height alone aims ([Controls] aim=height).
  AimAtPointer = false;
  // The array holds key codes by binding, starting at index 1: 65, 87 and 68 are the letters A, W
  // and D. The zeros leave aiming, fire and next weapon without a key, and `true` gives this
  // player the mouse.
  KeyBindingSet set{{0, 65, 87, 68, 0, 0, 0, 0}, true, 0};
  // The 480 rows of the screen map onto aims 0 to 127: row 0 gives 0, row 240 gives 64 and row 479
  // gives 127. A dead fighter's input repeats the slot's own aim, 90, whatever the pointer does.
  struct {
    int mouseY;
    bool alive;
    int startAim, aim;
  } cases[] = {{479, true, 45, 127}, {0, true, 45, 0}, {240, true, 45, 64}, {100, false, 90, 90}};
  for (auto c : cases) {
    Slots[1].Alive = c.alive;
    Slots[1].Aim = c.startAim;
    MouseY = c.mouseY;
    SampleKeyboardPlayer(1, set);
    EXPECT_EQ(FighterInputs[1].Aim, c.aim) << c.mouseY;
    EXPECT_EQ(Slots[1].Aim, c.startAim) << "the fighter turns only when the frame takes the aim";
  }

  // Slot 1 is still dead from the last case, and the weapon button is read all the same. Sampling
  // clears MouseRight itself, so the second call finds it up.
  MouseLeft = false;
  MouseRight = true;
  SampleKeyboardPlayer(1, set);
  EXPECT_TRUE(FighterInputs[1].Buttons[ControlNextWeapon]);
  EXPECT_FALSE(MouseRight);
  SampleKeyboardPlayer(1, set);
  EXPECT_FALSE(FighterInputs[1].Buttons[ControlNextWeapon]) << "a held right button selects one weapon";
  // The next test relies on pointer aiming without setting this flag, so it has to be true again
  // here.
  AimAtPointer = true;
}

// The pointer aims from the gun, 17 pixels above the feet, on the side the fighter faces: level
// in front is 64, straight up 0, a point behind holds the nearer end of the range.
TEST(Controls, ThePointerAimsFromTheGunOnTheSideTheFighterFaces) {
  FreshMatch();
  KeyBindingSet set{{0, 65, 87, 68, 0, 0, 0, 0}, true, 0};
  // With X 300 and Y 200 the gun is at (300, 183). An aim step is 1/128 of a half turn, so the
  // pointer at (400, 83), 100 across and 100 up, is 32 steps above level: 64 - 32 = 32. Straight
  // down would be 128 and is held at 127. With the pointer on the gun there is no direction to
  // take, so the aim of 45 stays.
  struct {
    int facing, mouseX, mouseY;
    bool alive;
    int aim;
    const char* what;
  } cases[] = {
      {1, 400, 183, true, 64, "level in front"},
      {-1, 100, 183, true, 64, "level in front, facing left"},
      {1, 300, 50, true, 0, "straight up"},
      {1, 300, 400, true, 127, "straight down holds at the end"},
      {1, 400, 83, true, 32, "up at 45 degrees"},
      {-1, 200, 283, true, 96, "down at 45 degrees, facing left"},
      {1, 100, 100, true, 0, "behind and above"},
      {1, 100, 300, true, 127, "behind and below"},
      {-1, 500, 150, true, 0, "behind, facing left"},
      {1, 300, 183, true, 45, "on the gun keeps the aim"},
      {1, 400, 183, false, 45, "a dead fighter's aim stays"},
  };
  for (auto c : cases) {
    PlayerSlot& s = Slots[1];
    s.X = 300, s.Y = 200, s.Facing = c.facing, s.Alive = c.alive, s.Aim = 45;
    MouseX = c.mouseX, MouseY = c.mouseY;
    SampleKeyboardPlayer(1, set);
    EXPECT_EQ(FighterInputs[1].Aim, c.aim) << c.what;
    EXPECT_TRUE(AimedAtPointer(1)) << c.what;
  }
  // Far off the level line every aim's shot passes within a step of the pointer.
  for (int a = 0; a <= 127; ++a) {
    // A point 200 out along the shot of aim `a` has to give `a` back exactly. Neighbouring aims
    // are about 4.9 pixels apart there, since 200 * pi / 128 = 4.9. The aim is moved to 45 before
    // the call so that PointerAim cannot pass by returning the old value.
    PlayerSlot& s = Slots[1];
    s.X = 320, s.Y = 300, s.Facing = 1, s.Alive = true, s.Aim = a;
    double ux, uy;
    AimDirection(s, 0, ux, uy);
    s.Aim = 45;
    EXPECT_EQ(PointerAim(s, s.X + 200 * ux, s.Y - 17 + 200 * uy), a);
  }
  set.Mouse = false;
  SampleKeyboardPlayer(1, set);
  EXPECT_FALSE(AimedAtPointer(1)) << "a player on the keys has no crosshair";
}

TEST(Controls, KeySamplingClampsAimAndReadsNextWeaponOnce) {
  FreshMatch();
  // The key table is shared by the whole program, so a key left down by another test would count
  // as pressed here.
  for (bool& k : KeyDown) k = false;
  KeyBindingSet set{{0, 37, 38, 39, 81, 90, 17, 16}, false, 0};
  Slots[2].Alive = true;
  // The starting aims, 2 here and 125 below, lie 2 away from their ends, so a single sample has to
  // reach 0 or 127 and stop there.
  Slots[2].Aim = 2;
  KeyDown[KeyOf('Q')] = true;
  SampleKeyboardPlayer(2, set);
  EXPECT_EQ(FighterInputs[2].Aim, 0);
  KeyDown[KeyOf('Q')] = false;
  KeyDown[KeyOf('Z')] = true;
  Slots[2].Aim = 125;
  SampleKeyboardPlayer(2, set);
  EXPECT_EQ(FighterInputs[2].Aim, 127);
  // Three keys are held at once to show that they are read independently. Sampling clears the
  // next-weapon key itself, which is why the sample after this one no longer reports it.
  KeyDown[VkShift] = KeyDown[VkRight] = KeyDown[VkCtrl] = true;
  SampleKeyboardPlayer(2, set);
  EXPECT_TRUE(FighterInputs[2].Buttons[ControlNextWeapon] && FighterInputs[2].Buttons[ControlRight] &&
              FighterInputs[2].Buttons[ControlFire]);
  EXPECT_FALSE(KeyDown[VkShift]) << "holding next weapon switches once";
  SampleKeyboardPlayer(2, set);
  EXPECT_FALSE(FighterInputs[2].Buttons[ControlNextWeapon]);
  // An unbound key is never down, even if code 0 were marked.
  KeyDown[VkNone] = true;
  KeyBindingSet unbound{};
  SampleKeyboardPlayer(2, unbound);
  for (int b = 1; b <= ControlButtons; ++b) EXPECT_FALSE(FighterInputs[2].Buttons[b]) << b;
  for (bool& k : KeyDown) k = false;
}

TEST(Controls, RebindingReplacesTheWaitingKeyAndMarksItDown) {
  TForm1 form;
  // The index is ten times the binding set plus the key's place in it: 13 is key 3 of Twoplayers1,
  // 5 is key 5 of Oneplayer and 27 is key 7 of Twoplayers2.
  struct {
    int index;
    KeyBindingSet* set;
    int key;
  } cases[] = {{13, &Twoplayers1, BindRight},
               {5, &Oneplayer, BindAimDown},
               {27, &Twoplayers2, BindNextWeapon},
               {21, &Twoplayers2, BindLeft}};
  for (auto c : cases) {
    RebindIndex = c.index;
    // The key starts up, so finding it down afterwards proves that the press which rebinds is
    // recorded as an ordinary press too.
    KeyDown[KeyOf('F')] = false;
    form.FormKeyDown(KeyOf('F'));
    EXPECT_EQ(c.set->Keys[c.key], KeyOf('F')) << c.index;
    EXPECT_EQ(RebindIndex, 0) << c.index;
    EXPECT_TRUE(KeyDown[KeyOf('F')]);
    c.set->Keys[c.key] = 0;
  }
  // None of these indexes names a binding, because the last digit has to be 1 to 7. The press must
  // then leave RebindIndex and all three sets as they were.
  for (int idle : {0, 8, 10, 18, 28}) {
    RebindIndex = idle;
    // `before` holds copies while `after` points at the live sets, so a change made by FormKeyDown
    // shows as a difference.
    KeyBindingSet before[3] = {Oneplayer, Twoplayers1, Twoplayers2};
    form.FormKeyDown(KeyOf('G'));
    EXPECT_EQ(RebindIndex, idle);
    const KeyBindingSet* after[3] = {&Oneplayer, &Twoplayers1, &Twoplayers2};
    for (int k = 0; k < 3; ++k)
      EXPECT_TRUE(std::equal(std::begin(before[k].Keys), std::end(before[k].Keys), after[k]->Keys)) << idle;
  }
  RebindIndex = 0;
  form.FormKeyDown(300);  // beyond the key table: not stored, no harm
  for (bool& k : KeyDown) k = false;
}

TEST(Controls, MouseButtonsReleaseEachOther) {
  TForm1 form;
  // Button 0 is the left one and 1 the right one. Each press has to clear the other flag, so both
  // are never down together.
  form.DXDraw1MouseDown(1);
  form.DXDraw1MouseDown(0);
  EXPECT_TRUE(MouseLeft && !MouseRight);
  form.DXDraw1MouseDown(1);
  EXPECT_TRUE(MouseRight && !MouseLeft);
  form.DXDraw1MouseDown(0);
  // A release that comes before a tick has seen the press is held back until that tick ends.
  // Without this call MouseLeft would still be true after the release below.
  ReleaseTapsAfterTick();  // a tick has seen the press
  form.DXDraw1MouseUp(1);
  EXPECT_FALSE(MouseLeft || MouseRight) << "releasing either releases both";
}

TEST(Controls, AChordTypedWithinOneTickKeepsItsModifierForThatTick) {
  TForm1 form;
  form.FormKeyDown(VkCtrl);
  ReleaseTapsAfterTick();  // Ctrl held over a tick, then S tapped and both let go in the next
  // S goes down and up with no tick in between, so its release has to wait. Ctrl is let go while
  // that tap is pending and must wait with it, or the tick would see S alone.
  form.FormKeyDown(KeyOf('S'));
  form.FormKeyUp(KeyOf('S'));
  form.FormKeyUp(VkCtrl);
  EXPECT_TRUE(KeyDown[VkCtrl] && KeyDown[KeyOf('S')]) << "the tick sees Ctrl+S";
  ReleaseTapsAfterTick();
  EXPECT_FALSE(KeyDown[VkCtrl] || KeyDown[KeyOf('S')]);
  form.FormKeyDown(VkShift);
  ReleaseTapsAfterTick();
  form.FormKeyUp(VkShift);
  EXPECT_FALSE(KeyDown[VkShift]) << "a modifier alone lets go at once";
}

// Button i takes bit i - 1 and element 0 is unused: buttons 1 and 4 give 1 + 8 = 9. Five buttons
// make 32 values, and the loop tries them all.
TEST(Controls, PackedButtonsRoundTripInBitOrder) {
  bool b[6] = {false, true, false, false, true, false};
  EXPECT_EQ(PackControls(b), 1 + 8);
  for (int v = 0; v < 32; ++v) {
    bool u[6];
    UnpackControls(static_cast<uint8_t>(v), u);
    EXPECT_EQ(PackControls(u), v);
  }
}

TEST(Slots, DeathCreditsFragsAndTeamScores) {
  // `green` and `red` are TeamScore[1] and TeamScore[2]. Killer 1 is the victim itself and killer
  // 0 is nobody known. In a GameTeam match a victim of team 2 killed by slot 2 of team 1 gives
  // slot 2 one frag and green one point. A killer of team 7 still gets the frag, but neither score
  // moves.
  struct Case {
    const char* what;
    int gameType, victimTeam, killer, killerTeam;
    int victimFrags, killerFrags, green, red;
  } cases[] = {
      {"suicide", GameDeathMatch, 1, 1, 1, -1, -1, 0, 0},
      {"kill in DeathMatch", GameDeathMatch, 1, 2, 2, 0, 1, 0, 0},
      {"team kill", GameTeam, 1, 2, 1, -1, 0, 0, 0},
      {"kill in a team game scores for the team", GameTeam, 2, 2, 1, 0, 1, 1, 0},
      {"Rail Arena scores for the team", GameRailArena, 1, 2, 2, 0, 1, 0, 1},
      {"Rail Arena without items too", GameRailNoItems, 2, 2, 1, 0, 1, 1, 0},
      {"Heads too", GameHeads, 1, 2, 2, 0, 1, 0, 1},
      {"Capture the flag does not", GameCaptureTheFlag, 1, 2, 2, 0, 1, 0, 0},
      {"Points does not", GamePoints, 1, 2, 2, 0, 1, 0, 0},
      {"Rocket Arena does not", GameRocketArena, 1, 2, 2, 0, 1, 0, 0},
      {"a team past Red is not written outside the table", GameRailNoItems, 1, 2, 7, 0, 1, 0, 0},
      {"no known killer costs the victim", GameDeathMatch, 1, 0, 0, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FreshMatch();
    Match.GameType = c.gameType;
    PlayerSlot& v = Fighter(1, 100, 201);
    v.Team = static_cast<uint8_t>(c.victimTeam);
    v.Health = -30;
    // A weapon other than the pistol, so that the change back to BoltPistol at death can be seen.
    v.Weapon = MachineGun;
    v.Killer = c.killer;
    // Killer 0 has no slot of its own and killer 1 is the victim, whose team is already set, so a
    // team is written from slot 2 up. The frag check below skips the same two.
    if (c.killer > 1) Slots[c.killer].Team = static_cast<uint8_t>(c.killerTeam);
    FighterLoop();
    EXPECT_FALSE(v.Alive) << c.what;
    EXPECT_EQ(v.Frags, c.victimFrags) << c.what;
    if (c.killer > 1) {
      EXPECT_EQ(Slots[c.killer].Frags, c.killerFrags) << c.what;
    }
    EXPECT_EQ(Match.TeamScore[1], c.green) << c.what;
    EXPECT_EQ(Match.TeamScore[2], c.red) << c.what;
    // HitBy and HitTimer feed the corner marks drawn around the attacker, so a kill marks the
    // killer for 50 counts.
    EXPECT_EQ(v.HitBy, c.killer) << c.what;
    EXPECT_EQ(v.HitTimer, 50) << c.what;
    EXPECT_EQ(v.Weapon, BoltPistol) << c.what;
    EXPECT_DOUBLE_EQ(v.VY, 0.3) << "the body still moves in its death frame";
  }
}

TEST(Slots, RankingListsTiesInSlotOrderAndEveryNegative) {
  struct Case {
    std::vector<int> frags;
    std::vector<int> order;
  } cases[] = {
      {{2, 5, 2, -1}, {2, 1, 3, 4}},
      {{-3, -1, -1}, {2, 3, 1}},
      {{0, 0}, {1, 2}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    FreshMatch();
    Match.HumanCount = 1;
    // The number ranked is humans plus computers. An empty list gives 1 + (-1) = 0 players, and
    // the cast before the subtraction keeps the count from wrapping as an unsigned number.
    Match.ComputerCount = static_cast<int>(c.frags.size()) - 1;
    for (size_t i = 0; i < c.frags.size(); ++i) Slots[i + 1].Frags = c.frags[i];
    // The array is left uninitialised on purpose of the check below: the zeros after the last
    // ranked slot have to be written by RankByFrags itself.
    int32_t out[MaxSlots];
    RankByFrags(out);
    std::vector<int> got(out, out + c.order.size());
    EXPECT_EQ(got, c.order);
    EXPECT_TRUE(std::all_of(out + c.order.size(), out + MaxSlots, [](int v) { return v == 0; }));
  }
}

TEST(Slots, RespawnUsesOnlyPointsTheMapHas) {
  for (int point : {0, 4, 255, -3}) {
    FreshMatch();
    FighterInputs[1].SpawnRequest = point;
    EXPECT_FALSE(Respawn(1, point));
    EXPECT_FALSE(Slots[1].Alive) << point;
    EXPECT_EQ(FighterInputs[1].SpawnRequest, 0) << "a bad request is dropped, the fighter asks again";
  }
  FreshMatch();
  FighterInputs[1].SpawnRequest = 255;  // a replay's byte
  RespawnPass();
  EXPECT_FALSE(Slots[1].Alive);
  FreshMatch();
  // Point 2 is (300, 150), and the fighter appears in the air at Y 134. The old aim of 10 is there
  // to show that a respawn replaces it with 65. The bot's goal height starts at the fighter's own
  // Y.
  FighterInputs[1].SpawnRequest = 2;
  Slots[1].Aim = 10;
  RespawnPass();
  const PlayerSlot& s = Slots[1];
  EXPECT_TRUE(s.Alive && s.InAir);
  EXPECT_DOUBLE_EQ(s.X, 300);
  EXPECT_DOUBLE_EQ(s.Y, 134);
  EXPECT_EQ(s.Aim, 65);
  EXPECT_EQ(s.Health, 100);
  EXPECT_EQ(s.FireDelay, 1);
  EXPECT_EQ(s.MarkerTrail[4][0], -100);
  EXPECT_EQ(s.BotState.GoalKind, 'j');
  EXPECT_DOUBLE_EQ(s.BotState.GoalY, 134);
}

TEST(Slots, RocketArenaReturnsEveryoneTogether) {
  FreshMatch();
  Match.GameType = GameRocketArena;
  // Slots 1 to 3 take part and slot 4 stays empty, so slot 4 must still be dead after the common
  // return.
  for (int i = 1; i <= 3; ++i) Match.SlotKind[i] = i == 1 ? SlotHuman : SlotComputer;
  for (uint8_t& w : Match.ArenaWeapons) w = 0;
  Match.ArenaWeapons[6] = 1;  // weapon 7
  Match.ArenaWeapons[9] = 1;  // weapon 0
  // One fighter stands while the two dead ones have already asked. At frame 99 nothing happens; at
  // frame 100 the survivor is cleared, but nobody returns because slot 1 has no request yet.
  Fighter(1, 100, 201);
  FighterInputs[2].SpawnRequest = 1;
  FighterInputs[3].SpawnRequest = 2;
  Match.FrameCounter = 99;
  RespawnPass();
  EXPECT_TRUE(Slots[1].Alive);
  EXPECT_FALSE(Slots[2].Alive) << "no respawn by request in Rocket Arena";
  Match.FrameCounter = 100;
  RespawnPass();
  EXPECT_FALSE(Slots[1].Alive) << "the last fighter standing is cleared at a multiple of 100";
  EXPECT_FALSE(Slots[2].Alive) << "slot 1 has not asked yet";
  // This was the last request outstanding, so all three return in the next pass, although frame
  // 101 is not a multiple of 100.
  FighterInputs[1].SpawnRequest = 3;
  Match.FrameCounter = 101;
  RespawnPass();
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Slots[i].Alive) << i;
  EXPECT_FALSE(Slots[4].Alive);
  const PlayerSlot& s = Slots[3];
  // Two entries of the arena list are on, yet three weapons are expected, so one is given without
  // the list. The shotgun shows that weapons left off stay off.
  EXPECT_TRUE(s.HasWeapon[RocketLauncher] && s.HasWeapon[OrbCannon] && s.HasWeapon[BoltPistol] && !s.HasWeapon[Shotgun]);
  EXPECT_EQ(s.Ammo[AmmoRockets], 30);
  EXPECT_EQ(s.Ammo[AmmoCells], 250);
}

TEST(Slots, MatchResetClearsFightersAndColoursByTeam) {
  // `lastTeam` is the team the last slot ends up with. At 10 each slot has its own team, and with
  // two humans slots 1 and 2 get colour 1 and slot 3 gets 0. At 2 the teams alternate between 1
  // and 2, and the colour is the team less one: 0, 1, 0.
  struct {
    uint8_t lastTeam;
    int humans;
    int colours[3];
  } cases[] = {{10, 2, {1, 1, 0}}, {2, 1, {0, 1, 0}}};
  for (auto c : cases) {
    FreshMatch();
    Match.HumanCount = c.humans;
    for (int i = 1; i <= MaxSlots; ++i) Slots[i].Team = c.lastTeam == 10 ? i : 1 + (i % 2 == 0);
    Slots[4] = Fighter(4, 10, 10);
    // The request is kept in FighterInputs and not in the slot, so clearing the slots alone would
    // let it survive into the new match.
    FighterInputs[4].SpawnRequest = 3;
    Slots[4].Frags = 9;
    ResetSlotsForMatch();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Slots[i].Colour, c.colours[i - 1]) << int(c.lastTeam) << " slot " << i;
    const PlayerSlot& s = Slots[4];
    EXPECT_FALSE(s.Alive);
    EXPECT_EQ(FighterInputs[4].SpawnRequest, 0) << "a request of the last match does not carry over";
    EXPECT_EQ(s.Frags, 0);
    EXPECT_EQ(s.Aim, 45);
    EXPECT_EQ(s.Frame, 1);
    EXPECT_EQ(s.BotState.GoalKind, 'j');
  }
}

TEST(Sound, VolumeAndPanFollowDistanceAndSide) {
  // The distance is |dx| + |dy|, and from 100 on the volume is -1000 less four times it: for (50,
  // 60) that is -1000 - 440 = -1440. Below 100 it stays at -1000 and it never falls under -10000.
  // The pan is 20 times dx, held between -4000 and 4000, so -300 gives -4000 and not -6000.
  struct {
    double dx, dy;
    int volume, pan;
  } cases[] = {
      {0, 0, -1000, 0},      {99, 0, -1000, 1980},  {100, 0, -1400, 2000},      {-300, 0, -2200, -4000},
      {50, 60, -1440, 1000}, {0, -2250, -10000, 0}, {2000, 1000, -10000, 4000},
  };
  for (auto c : cases) {
    EXPECT_EQ(PlayedVolume(VolumeFor(c.dx, c.dy)), c.volume) << c.dx << "," << c.dy;
    EXPECT_EQ(PanFor(320 + c.dx, 320), c.pan) << c.dx;
  }
}

TEST(Sound, TheFrontEndIsSilent) {
  ASSERT_TRUE(AudioOpen(true));
  // The list holds the sound that is asked for, so the silence in the front end comes from Mode
  // alone. The same call in a local match then has to start one voice.
  DXWaveList1.Assign({Wave{"kvdead", 22050, std::vector<int16_t>(2000, 1000)}});
  FreshMatch();
  Mode = MatchMode::FrontEnd;
  PlaySoundAtPoint("kvdead", 0, 0);
  EXPECT_EQ(AudioVoicesPlaying(), 0);
  Mode = MatchMode::Local;
  PlaySoundAtPoint("kvdead", 0, 0);
  EXPECT_EQ(AudioVoicesPlaying(), 1);
  DXWaveList1.Assign({});
  AudioClose();
}

TEST(Movement, AimTableFollowsTheAimTiltedUp) {
  BuildAimTable();
  // The columns run from -10 to 10 times a direction, with zero in the middle at k = 10. Row 32
  // has the angle 66 * pi / 128, just past a right angle, so a step there is about (0.999,
  // -0.049): nearly level and slightly up, as Y grows downwards.
  for (int j = 0; j <= 65; ++j)
    for (int k = 0; k <= 20; ++k) {
      double c = (130 - 2 * j) * std::numbers::pi / 128;
      ASSERT_NEAR(AimTable[j][k].X, std::sin(c) * (k - 10), 1e-12) << j << "," << k;
      ASSERT_NEAR(AimTable[j][k].Y, std::cos(c) * (k - 10), 1e-12) << j << "," << k;
    }
  EXPECT_EQ(AimRow(255), 65) << "a damaged replay's aim stays inside the table";
}

// Drawing, checked through the sprite library's trace.
class Drawing : public GameTest {
 protected:
  // The trace is attached last, so nothing drawn during set-up is recorded and each test starts
  // with Draws empty.
  void SetUp() override {
    GameTest::SetUp();
    FreshMatch();
    ComputeVisibility();
    DXImageList1.Trace = &Draws;
  }
  // Draws belongs to the fixture and dies with it, so the image list has to let go of its pointer
  // first, before the base class tears down.
  void TearDown() override {
    DXImageList1.Trace = nullptr;
    GameTest::TearDown();
  }
  // Returns copies in drawing order, so a result stays usable after Draws is cleared for the next
  // case.
  std::vector<DrawRecord> Named(const std::string& name) const {
    std::vector<DrawRecord> out;
    for (const DrawRecord& d : Draws)
      if (d.Name == name) out.push_back(d);
    return out;
  }
  // The digits drawn on one row, as "digit@x" in drawing order.
  std::vector<std::string> Digits(int y) const {
    // A digit is a sprite with a name of one character. The cast matters because isdigit is
    // undefined for negative values, which a plain char can hold.
    std::vector<std::string> out;
    for (const DrawRecord& d : Draws)
      if (d.Y == y && d.Name.size() == 1 && std::isdigit(static_cast<unsigned char>(d.Name[0])))
        out.push_back(d.Name + "@" + std::to_string(d.X));
    return out;
  }
  // As the frame runs them: the marks drawn with the timers as they stand, then counted down.
  static void HitMarksStep() {
    DrawHitMarks();
    CountDownHitMarks();
  }
  std::vector<DrawRecord> Draws;
};

TEST_F(Drawing, PanelNumbersDropLeadingZerosAndPlaceTheMinus) {
  // Digits sit 20 pixels apart with the units at 280 for health and 620 for frags. The minus goes
  // 10 left of the leading digit: -12 starts at 600, so its minus is at 590. Health below zero is
  // shown as 0.
  struct Case {
    int humans, health, frags;
    std::vector<std::string> bottom, top;
    int minusX;  // 0: none
  } cases[] = {
      {1, 7, 0, {"7@280"}, {"0@620"}, 0},
      {1, 100, 42, {"1@240", "0@260", "0@280"}, {"4@600", "2@620"}, 0},
      {1, -20, -5, {"0@280"}, {"5@620"}, 610},
      {1, 50, -105, {"5@260", "0@280"}, {"1@580", "0@600", "5@620"}, 570},
      {1, 50, -12, {"5@260", "0@280"}, {"1@600", "2@620"}, 590},
  };
  for (const Case& c : cases) {
    Draws.clear();
    Match.HumanCount = c.humans;
    PlayerSlot& s = Fighter(1, 100, 201);
    s.Health = c.health;
    s.Frags = c.frags;
    DrawStatusPanels();
    EXPECT_EQ(Digits(461), c.bottom) << c.health;
    EXPECT_EQ(Digits(10), c.top) << c.frags;
    auto minus = Named("minus");
    if (c.minusX) {
      ASSERT_EQ(minus.size(), 1u) << c.frags;
      EXPECT_EQ(minus[0].X, c.minusX);
      EXPECT_EQ(minus[0].Y, 20);
    } else {
      EXPECT_TRUE(minus.empty()) << c.frags;
    }
    EXPECT_EQ(s.Health, c.health) << "the panel leaves the record alone";
  }
}

TEST_F(Drawing, TwoPlayerPanelsSitSideBySide) {
  // With two players the second health panel is the first moved by 320, half the screen: the `med`
  // sprite goes from 40 to 360 and the units from 100 to 420. The frag counts sit at the outer
  // edges instead, at 40 and 620.
  Match.HumanCount = 2;
  Fighter(1, 100, 201).Frags = -5;
  Fighter(2, 200, 201).Frags = -15;
  Slots[2].Health = 9;
  DrawStatusPanels();
  auto med = Named("med");
  ASSERT_EQ(med.size(), 2u);
  EXPECT_EQ(med[0].X, 40);
  EXPECT_EQ(med[1].X, 360);
  auto minus = Named("minus");
  ASSERT_EQ(minus.size(), 2u);
  EXPECT_EQ(minus[0].X, 30);
  EXPECT_EQ(minus[1].X, 590);
  EXPECT_EQ(Digits(461), (std::vector<std::string>{"1@60", "0@80", "0@100", "9@420"}));
  EXPECT_EQ(Digits(10), (std::vector<std::string>{"5@40", "1@600", "5@620"}));
}

TEST_F(Drawing, PanelShowsArmourColourAndAmmunitionOfTheWeapon) {
  // 100 and 101 lie on the two sides of one armour limit, and 151 is already in the highest range.
  // The bolt pistol shows no ammunition sprite, so its frame is -1.
  struct Case {
    int armour, weapon, ammo;
    const char* icon;  // "" none
    int patronsFrame;  // -1 none
  } cases[] = {
      {0, BoltPistol, 0, "", -1},     {100, MachineGun, 30, "bg", 1},    {101, BoltPistol, 0, "by", -1},
      {151, OrbCannon, 250, "br", 5}, {200, RocketLauncher, 3, "br", 3},
  };
  for (const Case& c : cases) {
    Draws.clear();
    PlayerSlot& s = Fighter(1, 100, 201);
    s.Armour = c.armour;
    s.Weapon = c.weapon;
    // Every kind of ammunition gets the same count, so the case does not depend on which kind the
    // weapon uses.
    for (int& a : s.Ammo) a = c.ammo;
    DrawStatusPanels();
    // Icons are counted over all three names, so a wrong icon or a second one fails as well as a
    // missing one.
    int icons = 0;
    for (const char* n : {"bg", "by", "br"})
      for (const DrawRecord& d : Named(n)) {
        ++icons;
        EXPECT_EQ(d.Name, c.icon);
        EXPECT_EQ(d.X, 40);
      }
    EXPECT_EQ(icons, *c.icon ? 1 : 0) << c.armour;
    auto patrons = Named("patrons");
    if (c.patronsFrame < 0) {
      EXPECT_TRUE(patrons.empty()) << c.weapon;
    } else {
      ASSERT_EQ(patrons.size(), 1u);
      EXPECT_EQ(patrons[0].Frame, c.patronsFrame);
      EXPECT_EQ(patrons[0].X, 425);
      EXPECT_EQ(patrons[0].Y, 460);
    }
    EXPECT_EQ(Named("weaps").at(0).Frame, c.weapon);
  }
}

TEST_F(Drawing, BodiesFollowPoseDirectionAndColour) {
  // The two `kv_zakr` cases fit 12 frames for each colour, 6 more when facing right, plus the
  // frame less one: 0 + 6 + 1 = 7 and 12 + 0 + 5 = 17. `onFeet` tells whether hands, gun and
  // armour are drawn, which holds for standing and walking but not for the jump poses.
  struct Case {
    int pose, frame, facing, colour;
    const char* body;
    int bodyFrame, bodyY;
    bool onFeet;
  } cases[] = {
      {PoseStanding, 3, 1, 1, "lllrrr", 17, 175, true},   {PoseWalking, 5, -1, 0, "lllrrr", 8, 175, true},
      {PoseTakingOff, 2, 1, 0, "kv_zakr", 7, 163, false}, {PoseLanding, 6, -1, 1, "kv_zakr", 17, 163, false},
      {PoseRolling, 8, 1, 1, "kv_krut", 15, 167, false},
  };
  for (const Case& c : cases) {
    Draws.clear();
    FreshMatch();
    // A game of teams draws the slot's own colour row.
    Match.GameType = GameTeam;
    ComputeVisibility();
    PlayerSlot& s = Fighter(1, 100, 201, false, c.facing);
    s.Pose = c.pose;
    s.Frame = c.frame;
    s.Colour = c.colour;
    s.Armour = 120;
    s.Aim = 32;
    DrawFighters();
    DrawFrontHands();
    auto body = Named(c.body);
    ASSERT_EQ(body.size(), 1u) << c.pose;
    EXPECT_EQ(body[0].Frame, c.bodyFrame) << c.pose;
    EXPECT_EQ(body[0].X, 90);
    EXPECT_EQ(body[0].Y, c.bodyY);
    const char* weapon = c.facing == 1 ? "w1" : "ww1";
    // Two hands are expected on the feet because DrawFighters draws one and DrawFrontHands the
    // other.
    EXPECT_EQ(Named("kv_ruka").size(), c.onFeet ? 2u : 0u) << c.pose;
    EXPECT_EQ(Named(c.facing == 1 ? "byr" : "byl").size(), c.onFeet ? 1u : 0u) << c.pose;
    auto gun = Named(weapon);
    ASSERT_EQ(gun.size(), c.onFeet ? 1u : 0u) << c.pose;
    if (c.onFeet) {
      // The angle is counted from level, aim 64: an aim of 32 gives 32 - 64 = -32 facing right and
      // the opposite sign facing left. The gun's Y of 184 is 17 above the feet at 201.
      EXPECT_EQ(gun[0].Angle, c.facing == 1 ? -32 : 32);
      EXPECT_EQ(gun[0].X, 100);
      EXPECT_EQ(gun[0].Y, 184);
      EXPECT_EQ(gun[0].W, 30);
      EXPECT_EQ(gun[0].H, 7);
    }
  }
}

TEST_F(Drawing, OnlySlotOneIsDrawnOutOfSight) {
  // With every cell dark, a fighter can be drawn just for being slot 1 or for the one cell lit
  // below. VisibleCells takes the column first, so x 300 is column 30.
  for (auto& col : VisibleCells)
    for (bool& v : col) v = false;
  Fighter(1, 100, 201);
  Fighter(2, 200, 201);
  Fighter(3, 300, 201);
  VisibleCells[30][19] = true;  // slot 3's head row only
  DrawFighters();
  EXPECT_TRUE(DrawnFlag[1]);
  EXPECT_FALSE(DrawnFlag[2]);
  EXPECT_TRUE(DrawnFlag[3]);
  EXPECT_EQ(Named("lllrrr").size(), 2u);
}

TEST_F(Drawing, CornerMarksFrameTheAttackerWhileTheTimerRuns) {
  PlayerSlot& a = Fighter(1, 100, 201);
  // The victim's slot holds the mark, while the sprites frame the fighter that HitBy names. Slot 2
  // was never placed, so it is dead here and the mark still has to appear.
  Slots[2].HitBy = 1;
  Slots[2].HitTimer = 1;  // the victim may be dead
  Slots[3].HitBy = 0;
  Slots[3].HitTimer = 5;
  HitMarksStep();
  auto lu = Named("lu"), rd = Named("rd");
  ASSERT_EQ(lu.size(), 1u) << "an unknown attacker is not marked";
  EXPECT_EQ(lu[0].X, 84);
  EXPECT_EQ(lu[0].Y, 171);
  EXPECT_EQ(rd[0].X, 108);
  EXPECT_EQ(rd[0].Y, 197);
  EXPECT_EQ(Slots[2].HitTimer, 0);
  EXPECT_EQ(Slots[3].HitTimer, 4);
  // Rolling makes the frame smaller: its left edge moves from 84 to 86 for a fighter at x 100.
  a.Pose = PoseRolling;
  Slots[2].HitTimer = 1;
  Draws.clear();
  HitMarksStep();
  EXPECT_EQ(Named("lu").at(0).X, 86);
  EXPECT_EQ(Named("ld").at(0).Y, 190);
  Draws.clear();
  // The timer of 1 was used up by the previous step, which drew the marks and then counted down to
  // 0, so this step draws none.
  HitMarksStep();
  EXPECT_TRUE(Named("lu").empty());
}

// Free-for-all games dress every slot in its own suit, body and hands, whatever colour the
// set-up stored; games of teams keep the team's. Text and marks take the same colours.
TEST_F(Drawing, FreeForAllSlotsWearTheirOwnSuits) {
  struct {
    int32_t game;
    bool ownSuits;
  } games[] = {{GameDeathMatch, true}, {GameRocketArena, true}, {GameTeam, false}, {GameCaptureTheFlag, false}};
  for (auto g : games) {
    FreshMatch();
    Match.GameType = g.game;
    ComputeVisibility();
    Draws.clear();
    for (int i = 1; i <= MaxSlots; ++i) {
      PlayerSlot& s = Fighter(i, 40 + 60 * (i - 1), 201);
      // The stored colour alternates between 0 and 1, so a free-for-all game that still used it
      // would fail the row check below.
      s.Colour = i % 2;
    }
    DrawFighters();
    DrawFrontHands();
    const auto bodies = Named("lllrrr"), hands = Named("kv_ruka");
    ASSERT_EQ(bodies.size(), 10u);
    for (int i = 1; i <= MaxSlots; ++i) {
      // The rows of the sprite sheets start with the team colours, and the slots' own suits
      // follow: slot 1 has row TeamRows, slot 2 the one after it.
      const int row = g.ownSuits ? TeamRows + i - 1 : i % 2;
      EXPECT_EQ(SuitRow(i), row) << g.game << " slot " << i;
      // A row of `lllrrr` has 12 frames, so the whole-number division gives the row whatever the
      // pose or direction.
      EXPECT_EQ(bodies[i - 1].Frame / 12, row) << g.game << " slot " << i;
      EXPECT_EQ(hands[i - 1].Frame, row) << g.game << " slot " << i;
      // DrawFighters has drawn one hand for each slot before DrawFrontHands starts, so the front
      // hands begin at index MaxSlots.
      EXPECT_EQ(hands[MaxSlots + i - 1].Frame, row) << "front hand, " << g.game << " slot " << i;
      const SuitColour c = FighterColour(i), want = g.ownSuits ? Suits[i - 1] : TeamColours[i % 2];
      EXPECT_EQ(std::make_tuple(c.R, c.G, c.B), std::make_tuple(want.R, want.G, want.B)) << g.game << " slot " << i;
    }
  }
}

// What the players read over the match (names over the fighters, kill messages, the score panel,
// the panels) draws no random number and changes nothing simulated.
TEST_F(Drawing, NamesKillsAndScoresDrawNothingByChance) {
  Match.HumanCount = 1;
  for (int i = 1; i <= 4; ++i) {
    Fighter(i, 100 + 100 * i, 201);
    Match.SlotKind[i] = i == 1 ? SlotHuman : SlotComputer;
    PlayerNames[i] = "Fighter" + std::to_string(i);
  }
  // Logging the kill and sliding the panel out may change state themselves, so they are done
  // before the three values are taken. Just the drawing calls after that are measured.
  DrawFighters();
  LogMessage(KillFrag, 2, 3, 1);
  ToggleScorePanel();
  for (int k = 0; k < 25; ++k) MoveScorePanel();
  const uint64_t hash = SimHash(), random = RandState(), input = InputRandState();
  NameTags = true;
  DrawNameTags();
  DrawKillMessages();
  UpdateScorePanel();
  DrawStatusPanels();
  EXPECT_EQ(RandState(), random);
  EXPECT_EQ(InputRandState(), input);
  EXPECT_EQ(SimHash(), hash);
}

TEST_F(Drawing, AimingMarksBelongToTheLocalPlayers) {
  Fighter(1, 100, 201).Aim = 64;
  Fighter(2, 300, 201, false, -1).Aim = 64;
  // The mark stands 50 pixels out from the fighter at the height of the gun: 100 + 50 = 150 facing
  // right and 300 - 50 = 250 facing left. In a network match the second human plays elsewhere, so
  // slot 1 alone gets a mark.
  struct {
    int humans;
    bool network;
    std::vector<int> xs;
  } cases[] = {{1, false, {150}}, {2, false, {150, 250}}, {2, true, {150}}};
  for (auto c : cases) {
    Draws.clear();
    Match.HumanCount = c.humans;
    Mode = c.network ? MatchMode::NetworkHost : MatchMode::Local;
    DrawAimingMarks();
    std::vector<int> xs;
    for (const DrawRecord& d : Named("muska")) {
      xs.push_back(d.X);
      EXPECT_EQ(d.Y, 184);
      EXPECT_EQ(d.Angle, d.X == 150 ? 0 : 128) << "facing left the mark turns the other way";
    }
    EXPECT_EQ(xs, c.xs) << c.humans << c.network;
  }
  Slots[2].Alive = false;
  Match.HumanCount = 2;
  Mode = MatchMode::Local;
  Draws.clear();
  DrawAimingMarks();
  EXPECT_EQ(Named("muska").size(), 1u) << "a dead second player shows no mark";
}

// A player who aims with the pointer sees a crosshair on its shot's line as far out as the
// pointer instead of the mark; the pointer itself shows only where it strays from that line.
TEST_F(Drawing, ThePointerPlayersMarkIsACrosshairOnTheShotsLine) {
  PlayerSlot& p = Fighter(1, 100, 201);
  p.Aim = 64;
  Match.HumanCount = 1;
  Mode = MatchMode::Local;
  PointerAims[1] = true;
  DrawAimingMarks();
  EXPECT_TRUE(Named("muska").empty()) << "the frame leaves the mark to the crosshair";
  PointerAims[1] = false;
  // The gun is at (100, 184) and aims level to the right. A pointer at 300 is 200 away and on the
  // line, so one crosshair covers both. At 110 the distance of 10 is raised to 20, giving 120. At
  // 20 the pointer is 80 behind, so the crosshair goes 80 ahead to 180 and the pointer shows
  // separately.
  struct {
    int mouseX, mouseY;
    int crossX, crossY;  // the crosshair's middle
    bool pointerShown;
  } cases[] = {{300, 184, 300, 184, false}, {110, 184, 120, 184, true}, {20, 184, 180, 184, true}};
  for (auto c : cases) {
    Draws.clear();
    DrawCrosshair(p, c.mouseX, c.mouseY);
    std::vector<DrawRecord> marks = Named("crosshair");
    ASSERT_EQ(marks.size(), c.pointerShown ? 2u : 1u) << c.mouseX;
    EXPECT_EQ(marks[0].X + 6, c.crossX) << "the pointer's distance, at least 20 pixels out";
    EXPECT_EQ(marks[0].Y + 6, c.crossY);
    if (c.pointerShown) {
      EXPECT_EQ(marks[1].X + 6, c.mouseX) << "off the line the pointer shows apart";
    }
  }
}

// Over every picture the crosshair follows the pointer as it is now, on the line of the aim it
// asks for, from the fighter where the picture places it.
TEST_F(GameTest, TheCrosshairFollowsThePointerInEveryPicture) {
  // The maps are opened by a relative path, so they have to be in the test's working folder before
  // the local start looks for them.
  std::filesystem::copy(std::string(FRAG_RUN_DIR) + "/maps", "maps");
  PrepareLocalStart("dm", "foundry");
  PlaceLocalPlayers(1, 0, 1);
  MenuAction(LocalStartCode("dm"));
  Oneplayer.Mouse = true;
  PlayerSlot& s = Slots[1];
  // Fire brings the player into the arena.
  for (int i = 0; i < 30 && !s.Alive; ++i) {
    MouseLeft = true;
    Tick();
  }
  MouseLeft = false;
  Tick();
  ASSERT_TRUE(s.Alive);
  ASSERT_TRUE(PointerAims[1]);
  std::vector<DrawRecord> draws;
  DXImageList1.Trace = &draws;
  // The pointer moves after the last tick and no other tick follows. The crosshair can match it
  // only by reading the live position, not the aim already sampled for the fighter.
  MouseX = Round(s.X) + 150, MouseY = Round(s.Y) - 17 - 150;  // up and ahead at 45 degrees
  if (s.Facing < 0) MouseX = Round(s.X) - 150;
  DrawPointerCrosshairs(1);
  DXImageList1.Trace = nullptr;
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws[0].Name, "crosshair");
  // The aim has whole steps, so the crosshair may sit slightly off the pointer. At 150 * 1.41 =
  // 212 pixels half a step is about 2.6 pixels, which the tolerance of 3 covers.
  EXPECT_NEAR(draws[0].X + 6, MouseX, 3);
  EXPECT_NEAR(draws[0].Y + 6, MouseY, 3);
  // The shipped maps live in this test's folder only; later tests start from no map.
  MapList.assign(1, "");
  SelectedMap = 0;
  for (int32_t& c : SlotChoice) c = 0;
  PointerAims[1] = false;
}

// The pointer is held in the window only while this machine's players run a match and one of
// them aims with it.
TEST_F(GameTest, ThePointerIsHeldOnlyWhileTheMatchRuns) {
  FreshMatch();
  KeyBindingSet mouse{{0, 65, 87, 68, 0, 0, 0, 0}, true, 0}, keys = mouse;
  keys.Mouse = false;
  struct {
    MatchMode mode;
    bool over, paused, question, byMouse, held;
    const char* what;
  } cases[] = {
      {MatchMode::Local, false, false, false, true, true, "a running match"},
      {MatchMode::Local, false, true, false, true, false, "paused"},
      {MatchMode::Local, false, false, true, true, false, "asking to end"},
      {MatchMode::Local, true, false, false, true, false, "over"},
      {MatchMode::Local, false, false, false, false, false, "the keys aim"},
      {MatchMode::Replay, false, false, false, true, false, "a replay"},
      {MatchMode::FrontEnd, false, false, false, true, false, "the menus"},
  };
  for (auto c : cases) {
    // Sampling records whether slot 1 aims with the pointer, so it runs as a local match first and
    // the mode of the case is set afterwards.
    Mode = MatchMode::Local;
    Slots[1].Alive = true;
    SampleKeyboardPlayer(1, c.byMouse ? mouse : keys);
    Mode = c.mode;
    Match.MatchOver = c.over;
    Pause = {c.paused, false, c.question};
    EXPECT_EQ(PointerHeldInMatch(), c.held) << c.what;
  }
  Pause = {};
  Match.MatchOver = false;
  // The last case aimed with the mouse, and the match is now running, not over and not paused.
  // Forgetting who aimed is therefore the one thing that can make the check below false.
  ForgetPointerAims();
  Mode = MatchMode::Local;
  EXPECT_FALSE(PointerHeldInMatch()) << "a match start forgets who aimed with the pointer";
}

TEST_F(Drawing, AmmunitionIsCutToTheCapsEvenOutOfSight) {
  for (auto& col : VisibleCells)
    for (bool& v : col) v = false;
  // Slot 2 is used because slot 1 is drawn even out of sight, which would hide a cap that depended
  // on drawing.
  PlayerSlot& s = Fighter(2, 300, 201);
  for (int& a : s.Ammo) a = 999;
  CapAmmunition();
  EXPECT_EQ(s.Ammo[AmmoNone], 999);
  // Index 0 is AmmoNone, which has no cap and keeps its 999. The other six are cut to the values
  // listed.
  const int caps[7] = {999, 50, 250, 30, 30, 50, 250};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.Ammo[k], caps[k]) << k;
}

// Every fighter drawing of a frame only reads: with hit marks running, ammunition past the caps
// and a fighter in every pose, the simulated state is the same afterwards.
TEST_F(Drawing, FighterDrawingChangesNothingSimulated) {
  Match.HumanCount = 2;
  for (int pose : {PoseStanding, PoseTakingOff, PoseLanding, PoseRolling, PoseWalking}) {
    // The pose's value also picks the slot, the place and the weapon, so each pose gets a fighter
    // of its own and none overwrites another.
    PlayerSlot& s = Fighter(pose + 1, 100 + 60 * pose, 201);
    s.Pose = pose;
    s.Weapon = pose * 2;
    s.HitTimer = 3;
    s.HitBy = 1;
    s.Armour = 120;
    for (int32_t& a : s.Ammo) a = 999;
  }
  const uint64_t before = SimHash();
  DrawHitMarks();
  DrawFighters();
  DrawFrontHands();
  DrawStatusPanels();
  DrawAimingMarks();
  // Shows that the marks really were drawn, so the equal hash below covers the drawing with
  // running timers and not a call that did nothing.
  EXPECT_FALSE(Named("lu").empty());
  EXPECT_EQ(SimHash(), before);
}
