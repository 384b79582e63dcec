// Computer players: weapon choice, aiming and firing by level, goals, the walk and the jump
// along routes, and whole matches of bots on every shipped map, also played back from the file.
#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "actors/control_step.h"
#include "actors/movement.h"
#include "actors/tally.h"
#include "actors/weapon_tables.h"
#include "arena_fixture.h"
#include "bots/bots.h"
#include "bots/levels.h"
#include "bots/line_of_fire.h"
#include "bots/navigation.h"
#include "world/sight_line.h"
#include "core/controls.h"
#include "core/fighter_input.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/vocabulary.h"
#include "platform/errors.h"
#include "replay/sim_state.h"
#include "shell/net_stand_in.h"
#include "shell/simulate.h"
#include "shell/input.h"
#include "shell/local_start.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/replay_check.h"
#include "world/map_list.h"
#include "rules/flags.h"
#include "world/doors.h"
#include "world/pickups.h"
#include "world/spawn_points.h"

namespace {
void ClearBotButtons(int slot) { ReleaseInput(FighterInputs[slot]); }
}  // namespace

class BotTest : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    ClearPickupLists();
    Match.GameType = GameDeathMatch;
    Match.ComputerCount = 1;
    // A closed room with a floor on row 40.
    for (int x = 0; x < MapColumns; ++x) MapGrid(x, 40) = Wall;
    for (int y = 0; y < 40; ++y) MapGrid(0, y) = MapGrid(63, y) = Wall;
  }
  PlayerSlot& Bot(int slot, double x, double y, int skill, int facing = 1) {
    PlayerSlot& s = Fighter(slot, x, y, facing);
    s.Skill = skill;
    Match.SlotKind[slot] = SlotComputer;
    ClearBotButtons(slot);
    return s;
  }
  // A level-3 bot on the floor walking right, to a spawn pad far off, into the door of column 30
  // in one fixture or another.
  PlayerSlot& BotWalkingIntoTheDoor(double x) {
    PlayerSlot& s = Bot(2, x, 401, 3);
    s.BotState.GoalKind = 'r';
    s.BotState.GoalIndex = 1;
    s.BotState.GoalX = 500;
    s.BotState.GoalY = 401;
    s.BotState.WalkDir = 1;
    return s;
  }
};

TEST_F(BotTest, BestWeaponTakesTheHighestPreferenceThatHasAmmunition) {
  struct Case {
    std::vector<int> weapons;
    int ammoKind, ammo;
    int best;
  } cases[] = {
      {{BoltPistol}, AmmoNone, 0, BoltPistol},
      // the grenade launcher is never preferred ...
      {{BoltPistol, GrenadeLauncher}, AmmoGrenades, 5, BoltPistol},
      // ... unless it is the only weapon with ammunition
      {{GrenadeLauncher, Shotgun}, AmmoGrenades, 5, GrenadeLauncher},
      {{BoltPistol, GrenadeLauncher, Shotgun}, AmmoShells, 5, Shotgun},         // a shotgun does
      {{BoltPistol, DoubleShotgun}, AmmoShells, 1, BoltPistol},                 // the double shotgun needs two rounds
      {{BoltPistol, RailGun, RocketLauncher}, AmmoRockets, 5, RocketLauncher},  // the rail gun has no slugs
      {{BoltPistol, OrbCannon}, AmmoCells, 49, BoltPistol},                     // the orb needs fifty charges
      {{BoltPistol, OrbCannon, HeavyGun}, AmmoCells, 50, HeavyGun},             // the heavy gun shares them and is preferred
  };
  for (const Case& c : cases) {
    PlayerSlot& s = Bot(2, 100, 391, 3);
    s.HasWeapon[BoltPistol] = false;
    for (int w : c.weapons) s.HasWeapon[w] = true;
    s.Ammo[c.ammoKind] = c.ammo;
    EXPECT_EQ(BestWeapon(2), c.best) << c.weapons.size() << " weapons, best " << c.best;
  }
}

TEST_F(BotTest, FiresAtEnemiesInFrontByLevelAndNeverThroughWalls) {
  InputRandSeed(11);
  struct Case {
    int skill, weapon;
    int enemyX;              // the enemy stands on the same floor
    bool team;               // the enemy is a team mate
    bool wall;               // a wall between them
    int minShots, maxShots;  // of 480 frames
  } cases[] = {
      {5, Shotgun, 300, false, false, 480, 480},     // every frame, no error
      {1, Shotgun, 300, false, false, 30, 90},       // about one in eight once it has reacted
      {1, MachineGun, 300, false, false, 465, 465},  // the bullet guns at every chance once it has reacted
      {5, Shotgun, 50, false, false, 0, 0},          // behind its back
      {5, Shotgun, 300, true, false, 0, 0},          {5, Shotgun, 300, false, true, 0, 0},
      {5, GrenadeLauncher, 300, false, false, 0, 0},  // grenades are never aimed
  };
  for (const Case& c : cases) {
    for (int y = 30; y < 40; ++y) MapGrid(200 / 10, y) = c.wall ? Wall : Empty;
    int shots = 0, low = 0, high = 0;
    PlayerSlot& s = Bot(2, 100, 401, c.skill);
    s.HasWeapon[BoltPistol] = false;
    for (int f = 0; f < 480; ++f) {
      s.Weapon = c.weapon;
      s.HasWeapon[c.weapon] = true;
      s.Ammo[Weapons[c.weapon].Ammo] = 10;
      PlayerSlot& e = Fighter(3, c.enemyX, 401);
      if (c.team) e.Team = s.Team;
      ClearBotButtons(2);
      BotCombat(2);
      if (FighterInputs[2].Buttons[ControlFire]) {
        ++shots;
        // Level ground: the aim is level but for the wander of the lower levels, either way.
        const int32_t aim = FighterInputs[2].Aim;
        if (c.skill == 5) {
          EXPECT_EQ(aim, 64);
        }
        EXPECT_LE(std::abs(aim - 64), BotLevels[c.skill].AimError);
        low += aim<64, high += aim> 64;
      }
    }
    if (c.skill == 1 && shots > 0) {
      EXPECT_GT(low, 0) << "the aim misses low ...";
      EXPECT_GT(high, 0) << "... and high";
    }
    EXPECT_GE(shots, c.minShots) << "skill " << c.skill << " weapon " << c.weapon << " enemy at " << c.enemyX;
    EXPECT_LE(shots, c.maxShots) << "skill " << c.skill << " weapon " << c.weapon << " enemy at " << c.enemyX;
  }
}

TEST_F(BotTest, AimsAlongTheLineToTheEnemyAndTurnsToOneAboveOrBelow) {
  // Enemy up and to the left, within reach: the bot turns round and aims at it.
  PlayerSlot& s = Bot(2, 300, 401, 5, 1);
  s.Weapon = RailGun;
  s.HasWeapon[RailGun] = true;
  s.Ammo[AmmoSlugs] = 5;
  Fighter(3, 200, 301);
  BotCombat(2);
  EXPECT_EQ(s.Facing, -1);
  EXPECT_GT(s.BotState.PauseTimer, 0) << "it stands a moment for the shot";
  // 45 degrees up: a quarter of the half turn above level.
  EXPECT_EQ(FighterInputs[2].Aim, 32);
  EXPECT_TRUE(FighterInputs[2].Buttons[ControlFire]);
  for (double t : {-50.0, -3.0, -1.0, -0.2, 0.0, 0.3, 1.0, 7.0, 400.0})
    EXPECT_NEAR(AtanSteps(t, 1), std::atan(t) * 128 / 3.141592653589793, 1e-9) << t;
}

TEST_F(BotTest, GoesForAWeaponFirstAndNeverWalksWhileChoosing) {
  InputRandSeed(5);
  Pickups.WeaponPickups[1] = WeaponPickup{7, 0, 350, 390, true, 35, 39};
  Pickups.MedPickups[1] = MedPickup{12, 10, 39, 0, 100, 390, true};
  PlayerSlot& s = Bot(2, 300, 401, 3);
  ChooseGoal(2);
  EXPECT_EQ(s.BotState.GoalKind, 'w');
  EXPECT_EQ(s.BotState.GoalIndex, 1);
  EXPECT_EQ(s.BotState.GoalX, 352.5);
  // With a better weapon in hand the big kit wins.
  s.Weapon = RocketLauncher;
  ChooseGoal(2);
  EXPECT_EQ(s.BotState.GoalKind, 'm');
  // Nothing at all: stay and look again.
  ClearPickupLists();
  ChooseGoal(2);
  EXPECT_EQ(s.BotState.GoalKind, 'j');
  EXPECT_EQ(s.BotState.GoalX, 300);
}

TEST_F(BotTest, WalksToTheTakeOffCellAndJumpsOntoTheLedgeItAimedFor) {
  // A ledge five rows up at columns 30..40; the bot wants the weapon on it.
  for (int x = 30; x <= 40; ++x) MapGrid(x, 35) = Platform;
  BuildNavigation();
  Pickups.WeaponPickups[1] = WeaponPickup{7, 0, 350, 340, true, 35, 34};
  InputRandSeed(3);
  PlayerSlot& s = Bot(2, 102.5, 401, 3);
  const int ledge = PlatformOfCell(35, 35), floor = PlatformOfCell(10, 40);
  ASSERT_NE(ledge, 0);
  ASSERT_NE(floor, 0);
  Match.SlotKind[2] = SlotComputer;
  int jumps = 0;
  for (int f = 0; f < 400 && !(PlatformAt(s.X, s.Y) == ledge && !s.InAir); ++f) {
    RunBot(2);
    if (FighterInputs[2].Action != ActionNone) {
      ++jumps;
      int32_t action = 0, column = 0;
      ASSERT_TRUE(NextJump(Round(s.X), floor, ledge, action, column));
      EXPECT_EQ(FighterInputs[2].Action, action);
      EXPECT_EQ(s.X, 10 * column + 5) << "it takes off from the cell the jump was simulated from";
    }
    ControlStep();
    MoveFighter(2);
    ClearBotButtons(2);
  }
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(PlatformAt(s.X, s.Y), ledge);
  EXPECT_FALSE(s.InAir);
}

// A staircase of ledges too high for one jump from the floor: the bot follows a route.
TEST_F(BotTest, FollowsARouteOverSeveralJumps) {
  for (int x = 20; x <= 26; ++x) MapGrid(x, 36) = Platform;
  for (int x = 30; x <= 36; ++x) MapGrid(x, 32) = Platform;
  for (int x = 40; x <= 46; ++x) MapGrid(x, 28) = Platform;
  BuildNavigation();
  const int top = PlatformOfCell(43, 28), floor = PlatformOfCell(5, 40);
  ASSERT_GE(HopDistance[floor][top], 2);
  ASSERT_LT(HopDistance[floor][top], 20);
  Pickups.MedPickups[1] = MedPickup{12, 43, 27, 0, 430, 270, true};
  InputRandSeed(9);
  PlayerSlot& s = Bot(2, 52.5, 401, 1);
  std::set<int> visited;
  for (int f = 0; f < 1500 && PlatformAt(s.X, s.Y) != top; ++f) {
    RunBot(2);
    ControlStep();
    MoveFighter(2);
    ClearBotButtons(2);
    if (!s.InAir) visited.insert(PlatformAt(s.X, s.Y));
  }
  EXPECT_EQ(PlatformAt(s.X, s.Y), top);
  EXPECT_GE(visited.size(), 3u);
}

// A ledge no jump route reaches: the bot neither picks what lies on it nor keeps waiting for it.
TEST_F(BotTest, LeavesAloneGoalsNoRouteReaches) {
  for (int x = 30; x <= 40; ++x) MapGrid(x, 10) = Platform;
  BuildNavigation();
  const int ledge = PlatformOfCell(35, 10), floor = PlatformOfCell(10, 40);
  ASSERT_GE(HopDistance[floor][ledge], MaxRouteHops);
  Pickups.WeaponPickups[1] = WeaponPickup{7, 0, 350, 90, true, 35, 9};
  InputRandSeed(4);
  PlayerSlot& s = Bot(2, 302.5, 401, 1);
  for (int i = 0; i < 20; ++i) {
    ChooseGoal(2);
    EXPECT_EQ(s.BotState.GoalKind, 'j');
  }
  // Chosen while it was still within reach: given up at once.
  s.BotState.GoalKind = 'w';
  s.BotState.GoalIndex = 1;
  s.BotState.GoalX = 352.5;
  s.BotState.GoalY = 101;
  RunBot(2);
  EXPECT_NE(s.BotState.GoalKind, 'w');
}

// Two bots on one spot: neither takes the other as its goal, so they do not stay stuck there.
TEST_F(BotTest, DoesNotTargetAFighterItStandsOn) {
  Pickups.WeaponPickups[1] = WeaponPickup{7, 0, 550, 390, true, 55, 39};
  InputRandSeed(6);
  for (int f = 0; f < 20; ++f) {
    PlayerSlot& s = Bot(2, 302.5, 401, 1);
    s.Weapon = RocketLauncher;
    Fighter(3, 302.5, 401);
    Slots[4] = PlayerSlot{};
    ChooseGoal(2);
    EXPECT_EQ(s.BotState.GoalKind, 'w');
    // One step aside is somewhere to go.
    Fighter(4, 305, 401);
    ChooseGoal(2);
    EXPECT_EQ(s.BotState.GoalKind, 'a');
    EXPECT_EQ(s.BotState.GoalIndex, 4);
  }
}

// Thrown off its route onto a platform from which the route's next ledge is out of one jump's
// reach, the bot plans again instead of standing there.
TEST_F(BotTest, PlansAgainWhenOffItsRoute) {
  for (int x = 20; x <= 26; ++x) MapGrid(x, 36) = Platform;
  for (int x = 30; x <= 36; ++x) MapGrid(x, 32) = Platform;
  for (int x = 40; x <= 46; ++x) MapGrid(x, 28) = Platform;
  BuildNavigation();
  const int middle = PlatformOfCell(33, 32), top = PlatformOfCell(43, 28), floor = PlatformOfCell(5, 40);
  ASSERT_GE(HopDistance[floor][middle], 2);
  Pickups.MedPickups[1] = MedPickup{12, 43, 27, 0, 430, 270, true};
  InputRandSeed(9);
  PlayerSlot& s = Bot(2, 52.5, 401, 1);
  BotWork& b = s.BotState;
  b.GoalKind = 'm';
  b.GoalIndex = 1;
  b.GoalX = 430;
  b.GoalY = 283;
  b.Following = 1;
  b.PathLength = 2;
  b.Path[0] = static_cast<uint8_t>(middle);
  b.Path[1] = static_cast<uint8_t>(top);
  for (int f = 0; f < 1500 && PlatformAt(s.X, s.Y) != top; ++f) {
    RunBot(2);
    ControlStep();
    MoveFighter(2);
    ClearBotButtons(2);
  }
  EXPECT_EQ(PlatformAt(s.X, s.Y), top);
}

// What players and the tournament took for plain faults: shooting team mates, a flag carrier
// wandering, two fighters stuck inside each other, fire held at nobody, a closed door pushed.
TEST_F(BotTest, KeepsToItsSideAndItsGoal) {
  InputRandSeed(21);
  struct Case {
    double mateX, mateY;
    bool fires;
  } line[] = {
      {200, 401, false},  // between the bot and the enemy
      {400, 401, false},  // behind the enemy, where a miss flies on
      {200, 301, true},   // well above the line
      {60, 401, true},    // behind the bot's back
  };
  for (const Case& c : line) {
    PlayerSlot& s = Bot(2, 100, 401, 5);
    s.Team = 1;
    // A trace, which hits at once: only where the team mate stands counts.
    s.Weapon = RailGun;
    s.HasWeapon[RailGun] = true;
    s.Ammo[AmmoSlugs] = 10;
    PlayerSlot& mate = Fighter(3, c.mateX, c.mateY);
    mate.Team = 1;
    Fighter(4, 300, 401).Team = 2;
    BotCombat(2);
    EXPECT_EQ(FighterInputs[2].Buttons[ControlFire], c.fires) << "mate at " << c.mateX << "," << c.mateY;
  }
  // No enemy in sight: the fire button goes up at once.
  Slots[4].Alive = false;
  BotCombat(2);
  EXPECT_FALSE(FighterInputs[2].Buttons[ControlFire]);
  // A team mate is never a goal, however near.
  for (int n = 0; n < 50; ++n) {
    ChooseGoal(2);
    EXPECT_FALSE(Slots[2].BotState.GoalKind == 'a' && Slots[2].BotState.GoalIndex == 3);
  }
  // The carrier of the enemy flag heads for its own base and nothing else.
  Match.GameType = GameCaptureTheFlag;
  Flags[1].BaseColumn = 50, Flags[1].BaseRow = 39;
  Flags[2].BaseColumn = 10, Flags[2].BaseRow = 39;
  Flags[2].Carrier = 2;
  Pickups.WeaponPickups[1] = WeaponPickup{7, 0, 150, 390, true, 15, 39};
  ChooseGoal(2);
  EXPECT_EQ(Slots[2].BotState.GoalKind, 'f');
  EXPECT_EQ(Slots[2].BotState.GoalX, 500);
}

// The match counts a fighter that walks as standing still. A flag carrier on its way home and a
// Rocket Arena bot on its way to look elsewhere walk on, without a hop or a new goal every second
// and a half.
TEST_F(BotTest, WalksOnWithoutTakingTheWalkForBeingStuck) {
  struct Case {
    const char* what;
    int32_t gameType;
  } cases[] = {{"flag carrier", GameCaptureTheFlag}, {"Rocket Arena", GameRocketArena}};
  for (const Case& c : cases) {
    InputRandSeed(5);
    Match.GameType = c.gameType;
    Flags[1].BaseColumn = 50, Flags[1].BaseRow = 39;
    Flags[2].BaseColumn = 10, Flags[2].BaseRow = 39;
    Flags[2].Carrier = c.gameType == GameCaptureTheFlag ? 2 : 0;
    // The one pad there is to look at, at the other end of the floor.
    SpawnPointCount = 1;
    SpawnPoints[1] = {505, 395};
    BuildNavigation();
    PlayerSlot& s = Bot(2, 102.5, 401, 3);
    s.Team = 1;
    int hops = 0;
    for (int f = 0; f < 95; ++f) {
      RunBot(2);
      hops += FighterInputs[2].Buttons[ControlJump] || FighterInputs[2].Action != ActionNone;
      ControlStep();
      FighterLoop();
      ClearBotButtons(2);
    }
    EXPECT_EQ(hops, 0) << c.what;
    EXPECT_GT(s.X, 320) << c.what;
    EXPECT_EQ(s.BotState.GoalX, c.gameType == GameCaptureTheFlag ? 500 : 505) << c.what;
  }
  // The tests after this one run in the same process.
  Flags[2].Carrier = 0;
  SpawnPointCount = 0;
}

// Two Rocket Arena hunters a few steps apart and too close to shoot walk through each other and
// back: one whose goal is that near hops as it always did once it has stood a while; one with a
// long way to go walks on.
TEST_F(BotTest, AHunterAFewStepsFromItsGoalHopsOnceItHasStoodAWhile) {
  Match.GameType = GameRocketArena;
  BuildNavigation();
  InputRandSeed(4);
  for (double away : {20.0, 200.0}) {
    PlayerSlot& s = Bot(2, 302.5, 401, 2);
    s.StillFrames = 60;
    s.BotState.GoalKind = 'r';
    s.BotState.GoalIndex = 1;
    s.BotState.GoalX = 302.5 + away;
    s.BotState.GoalY = 401;
    RunBot(2);
    EXPECT_EQ(FighterInputs[2].Buttons[ControlJump], away < 60) << away;
  }
}

// Pushing a closed door moves a fighter back and forth, which the match counts as moving: a
// Rocket Arena bot that no button lets through takes it for being stuck all the same.
TEST_F(BotTest, TakesPushingAClosedDoorForBeingStuck) {
  // The graph is built from the map as it loads, where a door's cells are air.
  Match.GameType = GameRocketArena;
  SpawnPointCount = 1;
  SpawnPoints[1] = {505, 395};
  BuildNavigation();
  for (int y = 33; y < 40; ++y) MapGrid(30, y) = Wall;
  Doors.DoorCount = 1;
  Doors.DoorList[1] = DoorRecord{false, 0, DoorStill, 30, 33, 7, 0, 5, false, true};
  InputRandSeed(3);
  PlayerSlot& s = BotWalkingIntoTheDoor(282.5);
  int pushed = 0, hops = 0;
  for (int f = 0; f < 120 && hops == 0; ++f) {
    RunBot(2);
    pushed += FighterInputs[2].Buttons[ControlRight];
    hops += FighterInputs[2].Buttons[ControlJump] || FighterInputs[2].Action != ActionNone;
    ControlStep();
    FighterLoop();
    ClearBotButtons(2);
  }
  EXPECT_GT(pushed, 40);
  EXPECT_EQ(hops, 1) << "still pushing at " << s.X;
  SpawnPointCount = 0;
}

// In a long Rocket Arena round the lower slot waits for the bot that hunts it, also while the
// hunter is in mid-jump, hopping where it stands once it has stood a while.
TEST_F(BotTest, WaitsForItsHunterThroughTheHuntersJump) {
  Match.GameType = GameRocketArena;
  BuildNavigation();
  InputRandSeed(7);
  for (int still : {10, 41}) {
    PlayerSlot& s = Bot(2, 102.5, 401, 3);
    s.LifeFrames = 700;
    s.StillFrames = still;
    PlayerSlot& hunter = Bot(3, 400, 350, 3);
    hunter.InAir = true;
    hunter.BotState.GoalKind = 'a';
    hunter.BotState.GoalIndex = 2;
    RunBot(2);
    const bool* b = FighterInputs[2].Buttons;
    EXPECT_FALSE(b[ControlLeft] || b[ControlRight]) << still;
    EXPECT_EQ(FighterInputs[2].Action, ActionNone) << still;
    EXPECT_EQ(b[ControlJump], still > 40) << still;
  }
}

TEST_F(BotTest, TwoFightersInsideEachOtherStepApart) {
  InputRandSeed(8);
  for (double offset : {0.0, 2.5}) {
    Bot(2, 302.5, 401, 3);
    Bot(3, 302.5 + offset, 401, 3);
    RunBot(2);
    RunBot(3);
    EXPECT_TRUE(FighterInputs[2].Buttons[ControlLeft] && !FighterInputs[2].Buttons[ControlRight]) << offset;
    EXPECT_TRUE(FighterInputs[3].Buttons[ControlRight] && !FighterInputs[3].Buttons[ControlLeft]) << offset;
  }
}

TEST_F(BotTest, PressesTheButtonOfAClosedDoorInItsWay) {
  // A door in column 30 from the floor up, worked only by a floor button at column 20.
  for (int y = 33; y < 40; ++y) MapGrid(30, y) = Wall;
  Doors.DoorCount = 1;
  Doors.DoorList[1] = DoorRecord{false, 0, DoorStill, 30, 33, 7, 0, 5, false, true};
  Doors.ButtonCount = 1;
  Doors.ButtonList[1] = ButtonRecord{20, 39, ButtonRed, 0, MountFloor, 1, true, false};
  BuildNavigation();
  InputRandSeed(2);
  PlayerSlot& s = BotWalkingIntoTheDoor(292.5);
  RunBot(2);
  EXPECT_EQ(s.BotState.GoalKind, 'o');
  EXPECT_EQ(s.BotState.GoalIndex, 1);
  EXPECT_EQ(s.BotState.GoalX, 205);
}

TEST_F(BotTest, GoesToAButtonOnItsOwnSideOfTheDoor) {
  // The door in column 30 again; buttons on both sides of it, the one beyond it the nearest.
  for (int y = 33; y < 40; ++y) MapGrid(30, y) = Wall;
  Doors.DoorCount = 1;
  Doors.DoorList[1] = DoorRecord{false, 0, DoorStill, 30, 33, 7, 0, 5, false, true};
  struct Case {
    ButtonRecord near, far;  // beyond the door, on the bot's side
    double standX;
  } cases[] = {
      {{33, 39, ButtonRed, 0, MountFloor, 1, true, false}, {20, 39, ButtonRed, 0, MountFloor, 1, true, false}, 205},
      // on the right wall of the cell before the door: pressed from inside that cell
      {{33, 39, ButtonRed, 0, MountFloor, 1, true, false}, {29, 38, ButtonRed, 0, MountRightWall, 1, true, false}, 295},
  };
  for (const Case& c : cases) {
    Doors.ButtonCount = 2;
    Doors.ButtonList[1] = c.near;
    Doors.ButtonList[2] = c.far;
    BuildNavigation();
    PlayerSlot& s = BotWalkingIntoTheDoor(292.5);
    RunBot(2);
    EXPECT_EQ(s.BotState.GoalKind, 'o');
    EXPECT_EQ(s.BotState.GoalIndex, 2);
    EXPECT_EQ(s.BotState.GoalX, c.standX);
  }
}

// Whether a shot could find a team mate, from where everyone stands and walks.
TEST_F(BotTest, HoldsFireWhereAShotCouldFindATeamMate) {
  struct Case {
    const char* what;
    int weapon;
    double enemyX;
    double mateX, mateY, mateVX, mateVY;
    bool mateAlive, wall, holds;
  } cases[] = {
      {"a rail shot passes the mate behind the enemy", RailGun, 300, 450, 401, 0, 0, true, false, true},
      {"... unless a wall stops it first", RailGun, 300, 450, 401, 0, 0, true, true, false},
      {"a mate just off the rail's way", RailGun, 300, 250, 368, 0, 0, true, false, false},
      {"... is inside the shotgun's fan", Shotgun, 300, 250, 368, 0, 0, true, false, true},
      {"a bolt at a near enemy, a mate standing above", BoltPistol, 180, 150, 330, 0, 0, true, false, false},
      {"... who drops into its way", BoltPistol, 180, 150, 330, 0, 3, true, false, true},
      {"a bolt at a far enemy flies on past a miss", BoltPistol, 300, 100, 100, 0, 0, true, false, true},
      {"... into a mate coming back too", BoltPistol, 300, 100, 100, 0, 0, false, false, true},
  };
  for (const Case& c : cases) {
    for (int y = 30; y < 40; ++y) MapGrid(400 / 10, y) = c.wall ? Wall : Empty;
    PlayerSlot& s = Bot(2, 100, 401, 5);
    s.Team = 1;
    s.Weapon = c.weapon;
    s.HasWeapon[c.weapon] = true;
    s.Ammo[Weapons[c.weapon].Ammo] = 10;
    PlayerSlot& mate = Fighter(3, c.mateX, c.mateY);
    mate.Team = 1;
    mate.VX = c.mateVX, mate.VY = c.mateVY;
    mate.Alive = c.mateAlive;
    Match.SlotKind[3] = SlotComputer;
    PlayerSlot& enemy = Fighter(4, c.enemyX, 401);
    enemy.Team = 2;
    EXPECT_EQ(MateInTheWay(2, enemy, 64), c.holds) << c.what;
    // With no team mate in the match every one of these shots is fired.
    Match.SlotKind[3] = SlotEmpty;
    mate.Alive = false;
    EXPECT_FALSE(MateInTheWay(2, enemy, 64)) << c.what;
  }
}

TEST_F(BotTest, KeepsTheWeaponInHandUnlessAnotherIsClearlyBetter) {
  struct Case {
    int inHand;
    double enemyX;
    int want;
  } cases[] = {
      {RocketLauncher, 200, RocketLauncher},  // the shotgun is a little better close in, two presses away
      {BoltPistol, 200, Shotgun},             // far better than the pistol
      {RocketLauncher, 150, Shotgun},         // the rocket's blast would come back
  };
  for (const Case& c : cases) {
    PlayerSlot& s = Bot(2, 100, 401, 5);
    for (int w : {Shotgun, RocketLauncher}) s.HasWeapon[w] = true;
    s.Ammo[AmmoShells] = s.Ammo[AmmoRockets] = 10;
    s.Weapon = c.inHand;
    Fighter(3, c.enemyX, 401);
    BotCombat(2);
    EXPECT_EQ(FighterInputs[2].Buttons[ControlNextWeapon], c.want != c.inHand) << c.inHand << " at " << c.enemyX;
  }
}

TEST_F(BotTest, NeverFiresThroughAnEnemyTooCloseToHit) {
  InputRandSeed(5);
  for (double gap : {2.5, 10.0, 15.0, 30.0}) {
    PlayerSlot& s = Bot(2, 300, 401, 5);
    s.Weapon = MachineGun;
    s.HasWeapon[MachineGun] = true;
    s.Ammo[AmmoRounds] = 50;
    Bot(3, 300 + gap, 401, 5, -1);
    RunBot(2);
    const bool beyond = gap >= 16;
    EXPECT_EQ(FighterInputs[2].Buttons[ControlFire], beyond) << gap;
    if (!beyond) {
      EXPECT_TRUE(FighterInputs[2].Buttons[ControlLeft]) << "steps back from " << gap;
    }
  }
}

// The counts the end screen and the tournament read: they follow the match and change no hash.
TEST_F(BotTest, TallyCountsWhatHappenedAndDecidesNothing) {
  Match.FrameCounter = 7;
  PlayerSlot& a = Fighter(2, 100, 401);
  PlayerSlot& b = Fighter(3, 300, 401);
  PlayerSlot& c = Fighter(4, 320, 401);
  c.Team = b.Team;
  const uint64_t before = SimHash();
  TallyShot(2);
  TallyHit(2, 3);
  TallyHit(2, 3);  // one shot's pellets, one hit
  TallyDeath(3, 2, RailGun);
  TallyDeath(4, 3, RocketLauncher);  // a team mate
  TallyDeath(2, 2, RocketLauncher);  // its own rocket
  for (int f = 0; f < 150; ++f) TallyMovement(2, false);
  EXPECT_EQ(SimHash(), before);
  EXPECT_EQ(a.Shots, 1);
  EXPECT_EQ(a.BlindShots, 0);
  EXPECT_EQ(a.Hits, 1);
  EXPECT_EQ(a.Kills, 1);
  EXPECT_EQ(a.KillsBy[RailGun], 1);
  EXPECT_EQ(b.TeamKills, 1);
  EXPECT_EQ(b.Kills, 0);
  EXPECT_EQ(a.Suicides, 1);
  EXPECT_EQ(a.Deaths + b.Deaths + c.Deaths, 3);
  EXPECT_EQ(a.StuckTime, 150) << "a stretch of more than 3 s without moving counts whole";
  b.Alive = c.Alive = false;
  TallyShot(2);
  EXPECT_EQ(a.BlindShots, 1);
}

class BotMatchTest : public ShippedMapsTest {
 protected:
  void Start(const std::string& mode, const std::string& map, int humans, int bots, int skill) {
    PrepareLocalStart(mode, map);
    PlaceLocalPlayers(humans, bots, skill);
    MenuAction(LocalStartCode(mode));
  }
};

// Nine computer players on every shipped map: nobody crashes, they score, and they get about.
TEST_F(BotMatchTest, BotsFightAndTravelOnEveryShippedMap) {
  ListMaps();
  ASSERT_GE(MapList.size(), 9u);
  const std::vector<std::string> maps(MapList.begin() + 1, MapList.end());
  for (const std::string& file : maps) {
    const std::string map = file.substr(0, file.size() - 4);
    InputRandSeed(42);
    Start("dm", map, 1, 9, 1 + static_cast<int>(map.size()) % 5);
    // Moves from one platform to another within one life; a respawn elsewhere is no move.
    int moves[MaxSlots + 1] = {}, last[MaxSlots + 1] = {};
    for (int f = 0; f < 3000; ++f) {
      Tick();
      for (int i = 2; i <= MaxSlots; ++i) {
        const PlayerSlot& s = Slots[i];
        if (!s.Alive) last[i] = 0;
        if (!s.Alive || s.InAir) continue;
        const int here = PlatformAt(s.X, s.Y);
        moves[i] += last[i] != 0 && here != last[i];
        last[i] = here;
      }
    }
    int frags = 0, travellers = 0;
    for (int i = 2; i <= MaxSlots; ++i) {
      frags += Slots[i].Frags > 0 ? Slots[i].Frags : 0;
      travellers += moves[i] >= 5;
    }
    EXPECT_GT(frags, 0) << map;
    EXPECT_GE(travellers, 6) << map << ": most bots must move between platforms";
  }
}

// The host's computer player in a player's seat thinks on the match and leaves it exactly as it
// was, byte for byte (its memory and its random draws are its own), while the input it gives
// plays the fighter: it spawns, fights and gets about as a player would.
TEST_F(BotMatchTest, AStandInPlaysAPlayersFighterAndLeavesTheMatchAsItWas) {
  InputRandSeed(11);
  Start("dm", "foundry", 1, 3, 3);
  ASSERT_EQ(Match.SlotKind[1], SlotHuman);
  StandIn robot;
  robot.On = true;
  robot.Mind = Slots[1].BotState;
  int alive = 0, moves = 0, last = 0, untouched = 0;
  const int frames = 1500;
  for (int f = 0; f < frames; ++f) {
    Snapshot before, after;
    TakeSnapshot(before, false);
    const uint64_t hash = SimHash();
    uint8_t buttons = 0, aim = 0;
    StandInInput(1, robot, buttons, aim);
    TakeSnapshot(after, false);
    untouched += before.Bytes == after.Bytes && SimHash() == hash;
    FrameInputs in;
    in.Humans = 1;
    in.Drawn = false;
    UnpackControls(buttons, in.Human[1].Buttons);
    in.Human[1].Aim = aim;
    SimulateFrame(in);
    const PlayerSlot& s = Slots[1];
    alive += s.Alive;
    if (!s.Alive) last = 0;
    if (!s.Alive || s.InAir) continue;
    const int here = PlatformAt(s.X, s.Y);
    moves += last != 0 && here != last;
    last = here;
  }
  EXPECT_EQ(untouched, frames) << "the stand-in changed the match it thought on";
  EXPECT_GT(alive, frames / 2) << "the stand-in's fighter must spawn, and again after each death";
  EXPECT_GE(moves, 5) << "the stand-in's fighter must get from platform to platform";
  EXPECT_GT(Slots[1].Shots, 0) << "the stand-in's fighter must fight";
}

// --seed and --skills: one command line plays one match, each computer player at its level, and a
// match of computers alone (--players 0) needs nobody in slot 1.
TEST_F(BotMatchTest, ASeededMatchPlaysTheSameEveryTime) {
  std::vector<uint64_t> runs[2];
  for (std::vector<uint64_t>& hashes : runs) {
    InputRandSeed(hashes.data() == runs[0].data() ? 1 : 99);  // what the clock would have left
    LocalInputSeed = 5;
    PrepareLocalStart("dm", "pit");
    PlaceLocalPlayers(0, 3, 3);
    SetComputerLevels({1, 5, 2});
    MenuAction(LocalStartCode("dm"));
    EXPECT_EQ(Match.HumanCount, 0);
    EXPECT_EQ(Slots[1].Skill, 1);
    EXPECT_EQ(Slots[2].Skill, 5);
    for (int f = 0; f < 600; ++f) {
      Tick();
      hashes.push_back(SimHash());
    }
  }
  LocalInputSeed.reset();
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_THROW(SetComputerLevels({1, 2, 3, 4}), InOutError);
}

TEST_F(BotMatchTest, ABotMatchPlaysBackFrameByFrame) {
  for (const char* mode : {"dm", "ctf", "points"}) {
    InputRandSeed(7);
    Start(mode, mode == std::string("dm") ? "foundry" : mode == std::string("ctf") ? "twinbase" : "crossroads", 1, 6, 4);
    std::vector<uint64_t> recorded;
    for (int f = 0; f < 1500; ++f) {
      Tick();
      recorded.push_back(SimHash());
    }
    int frags = 0;
    for (int i = 2; i <= MaxSlots; ++i) frags += Slots[i].Frags > 0;
    EXPECT_GT(frags, 0) << mode;
    MenuAction(MenuFrontEnd);
    // The viewer's own choices would differ; the file decides.
    InputRandSeed(1234);
    size_t f = 0, first = 0;
    ReplayCheck c = CheckReplay(*Form1, "last.kvr", [&] {
      if (first == 0 && (f >= recorded.size() || SimHash() != recorded[f])) first = f + 1;
      ++f;
    });
    EXPECT_TRUE(c.Ok()) << mode << ": " << DescribeCheck(c);
    EXPECT_EQ(c.Frames, 1500) << mode;
    EXPECT_EQ(first, 0u) << mode << ": the state first differs after frame " << first;
  }
}

// The line of sight walks from one change of cell to the next and works out samples only near a
// midway between two pixels, or tells open ground and a wall across it from the band of cells
// around the line; it must say what the plain hundred samples say: for samples that fall
// exactly midway (fighters stand on a 2.5 grid), on lines off the grid and left of or above it
// (where a pixel's cell is cut towards zero), on lines that only graze a wall's corner, on
// lines without a slope, on steps longer than a cell and on lines of one point, among walls
// strewn over the grid and among long ledges with gaps. Walked both ways at once, it says what
// the samples of each way say.
TEST_F(BotTest, ClearLineAgreesWithItsHundredPlainSamples) {
  auto plain = [](double x1, double y1, double x2, double y2) {
    for (int i = 1; i <= 100; ++i) {
      const double x = x1 + (x2 - x1) * i / 100, y = y1 + (y2 - y1) * i / 100;
      if (MapCell(Round(x) / 10, Round(y) / 10, Empty) != Empty) return false;
    }
    return true;
  };
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  // Walls over the whole stored grid, its margin too, so that cells -1 and 0 differ; then
  // ledges as a map has them, every few rows, broken by gaps.
  auto strewn = [&](int, int) { return next() % 40 == 0; };
  auto ledges = [&](int x, int y) { return y % 7 == 3 && (x * 7 + y) % 13 > 2; };
  int clear = 0, blocked = 0, oneWay = 0;
  for (int grid = 0; grid < 2; ++grid) {
    for (int x = GridMinX; x <= GridMaxX; ++x)
      for (int y = GridMinY; y <= GridMaxY; ++y) MapGrid(x, y) = (grid == 0 ? strewn(x, y) : ledges(x, y)) ? Wall : Empty;
    using Point = double (*)(uint32_t);
    const Point kinds[] = {
        [](uint32_t r) { return static_cast<double>(r % 700) - 30; },                          // whole pixels
        [](uint32_t r) { return static_cast<double>(r % 1400) / 2 - 30; },                     // half pixels
        [](uint32_t r) { return static_cast<double>(r % 7000000) / 10000.0 - 30; },            // anywhere
        [](uint32_t r) { return static_cast<double>(r % 64) * 10 + (r >> 6 & 1 ? 4.5 : 5); },  // cell edges
        [](uint32_t r) { return static_cast<double>(r % 280) * 2.5 - 17 * (r >> 9 & 1); },     // a fighter's eyes
        [](uint32_t r) { return static_cast<double>(r % 3000) / 20 - 110; },                   // off the top left
        [](uint32_t r) { return static_cast<double>(r % 2000) * 1.5 - 1200; },                 // long steps
    };
    for (int n = 0; n < 140000; ++n) {
      const Point kind = kinds[n % std::size(kinds)];
      double p[4];
      for (double& v : p) v = kind(next());
      switch (n / std::size(kinds) % 6) {
        case 0: p[2] = p[0] + (p[2] - p[0]) / 16, p[3] = p[1] + (p[3] - p[1]) / 16; break;  // many samples a cell
        case 1: p[2] = p[0]; break;                                                         // upright
        case 2: p[3] = p[1]; break;                                                         // level
        case 3: p[2] = p[0] + 1e-12, p[3] = p[1]; break;                                    // all but one point
        default: break;
      }
      const bool want = plain(p[0], p[1], p[2], p[3]), wantBack = plain(p[2], p[3], p[0], p[1]);
      ASSERT_EQ(ClearLine(p[0], p[1], p[2], p[3]), want) << p[0] << "," << p[1] << " to " << p[2] << "," << p[3];
      bool there = !want, back = !wantBack;
      ClearLineBothWays(p[0], p[1], p[2], p[3], there, back);
      ASSERT_EQ(there, want) << "both ways: " << p[0] << "," << p[1] << " to " << p[2] << "," << p[3];
      ASSERT_EQ(back, wantBack) << "both ways, back: " << p[0] << "," << p[1] << " to " << p[2] << "," << p[3];
      (want ? clear : blocked) += 1;
      oneWay += want != wantBack;
    }
  }
  EXPECT_GT(oneWay, 100) << "lines that are clear one way only";
  EXPECT_GT(clear, 20000);
  EXPECT_GT(blocked, 20000);
}
