/*
 * Checks what a hit does, from the points taken off armour and health to the blood, gibs, dropped
 * heads and confirming tick that follow. Nearly every case places fighters with Fighter(slot, x,
 * y), calls one damage or effect function directly and reads the result from shared globals such
 * as Particles, Heads and Match. Because those globals carry over between rows of a table, the
 * loops clear or reset what the previous row left. The particle and head pools are counted from
 * record 1 up to and including their size.
 */
#include <cmath>

#include "actors/damage.h"
#include "actors/death_effects.h"
#include "effects/sound_at.h"
#include "arena_fixture.h"
#include "core/random.h"
#include "platform/sound.h"

TEST_F(ArenaTest, ArmourTakesHitsAtOneAndAHalfTimes) {
  struct {
    int armour, health, d, armourAfter, healthAfter;
  } cases[] = {
      {100, 100, 7, 90, 100},                      // 10.5 rounds to 10
      {20, 100, 110, 0, 3},                        // 145 uncovered: Round(145 / 1.5) = 97
      {0, 100, 50, 0, 50},    {1, 100, 1, 0, 99},  // 1.5 rounds to 2: the uncovered 1 / 1.5 rounds to 1
      {10, 100, 7, 0, 100},                        // 10.5 -> 10 exactly covered
      {0, 5, 20, 0, -15},
  };
  for (auto c : cases) {
    PlayerSlot& v = Fighter(2, 100, 100);
    v.Armour = c.armour;
    v.Health = c.health;
    // Cleared first, so that the 3 found afterwards can only come from this call.
    v.Killer = 0;
    RawDamage(2, 3, c.d);
    EXPECT_EQ(v.Armour, c.armourAfter) << c.armour << " " << c.d;
    EXPECT_EQ(v.Health, c.healthAfter) << c.armour << " " << c.d;
    EXPECT_EQ(v.Killer, 3) << "the source is credited even when armour covers all";
  }
}

TEST_F(ArenaTest, QuadTriplesAndGodCancelsButBothStillBleedAndMark) {
  struct {
    bool quad, god;
    int healthAfter;
  } cases[] = {{false, false, -50}, {true, false, -350}, {true, true, 100}};
  for (auto c : cases) {
    // The blood count below is for a single hit, so drops from the row before must go.
    ClearParticles();
    Fighter(1, 50, 100);
    PlayerSlot& v = Fighter(2, 100, 100);
    PowerUps.Quad = PowerUp{};
    PowerUps.God = PowerUp{};
    PowerUps.Quad.Taken = c.quad;
    PowerUps.Quad.Holder = 1;
    PowerUps.God.Taken = c.god;
    PowerUps.God.Holder = 2;
    HitByWeapon(1, 2, RailGun);
    // The plain hit takes 150 points, 100 down to -50. Tripled it takes 450, which gives -350:
    // health is not held at zero.
    EXPECT_EQ(v.Health, c.healthAfter);
    EXPECT_EQ(v.HitTimer, 10);
    EXPECT_EQ(v.HitBy, 1);
    EXPECT_EQ(v.Killer, 1);
    EXPECT_EQ(ActiveBloodCount(), Weapons[RailGun].Hit.BloodDrops);
  }
  // A power-up held by someone else changes nothing.
  PowerUps.Quad.Holder = 3;
  // Quad is still taken from the last row, now by slot 3. Were it applied to slot 1's shot, the 7
  // points would become 21 and leave 79.
  PowerUps.God.Taken = false;
  PlayerSlot& v = Fighter(2, 100, 100);
  HitByWeapon(1, 2, MachineGun);
  EXPECT_EQ(v.Health, 93);
}

TEST_F(ArenaTest, BloodDropsFillTheFirstFreeRecordAndOverwriteTheLast) {
  // Stops one short of the pool size: the drop at 5000 takes the last free record, and the one at
  // 6000 finds none and replaces it.
  for (int i = 1; i < BloodPoolSize; ++i) SpawnBlood(1, i, 10);
  SpawnBlood(1, 5000, 10);
  SpawnBlood(1, 6000, 10);
  EXPECT_EQ(Particles.Blood[BloodPoolSize].X, 6000);
  Particles.Blood[7].Active = false;
  SpawnBlood(-1, 7000, 10);
  EXPECT_EQ(Particles.Blood[7].X, 7000);
  EXPECT_LE(Particles.Blood[7].VX, 0) << "thrown the way the fighter faces";
  EXPECT_GE(Particles.Blood[7].Life, 105);
  EXPECT_LE(Particles.Blood[7].Life, 254);
}

TEST_F(ArenaTest, DeathGibsFollowTheGoreSettingAndStopAtTheLastRecord) {
  for (int level : {1, 4, 6}) {
    ClearParticles();
    MeatLevel = level;
    Fighter(3, 200, 300);
    SpawnDeathGibs(3);
    EXPECT_EQ(ActiveGibCount(), level);
    for (int i = 1; i <= level; ++i) {
      EXPECT_NEAR(Particles.Gibs[i].X, 200, 2);
      EXPECT_LE(Particles.Gibs[i].VY, 0) << "gibs fly upwards";
      EXPECT_GE(Particles.Gibs[i].Sprite, 1);
      EXPECT_LE(Particles.Gibs[i].Sprite, 4);
    }
  }
  // Only the last record is left free, so a gore level of 6 asks for more gibs than can fit.
  for (int i = 1; i < GibPoolSize; ++i) Particles.Gibs[i].Active = true;
  Particles.Gibs[GibPoolSize].Active = false;
  MeatLevel = 6;
  SpawnDeathGibs(3);
  EXPECT_EQ(Particles.GibCount, GibPoolSize);
  EXPECT_EQ(ActiveGibCount(), GibPoolSize) << "the spawn stops once record 300 is taken";
}

TEST_F(ArenaTest, HeadsHopUntilAnEnemyTakesThemAndBankForTriangularScores) {
  Map({"################"}, 0, 20);
  PlayerSlot& dead = Fighter(1, 100, 199);
  dead.Team = 1;
  SpawnHead(1);
  EXPECT_TRUE(Heads[HeadPoolSize].Active) << "the highest free record";
  dead.Alive = false;
  // A friend next to it never takes it; it hops in place.
  PlayerSlot& friendly = Fighter(2, 100, 199);
  friendly.Team = 1;
  // Y grows downwards, so the largest Y seen is the lowest point of the hop. It must stay above
  // 200, the top of the floor at row 20.
  double lowest = 0;
  for (int f = 0; f < 200; ++f) {
    UpdateHeads();
    lowest = std::max(lowest, Heads[HeadPoolSize].Y);
  }
  EXPECT_TRUE(Heads[HeadPoolSize].Active);
  EXPECT_EQ(Heads[HeadPoolSize].X, 100);
  EXPECT_LT(lowest, 200);
  // Two enemies in reach in the same frame both gain it; a full carrier passes it by.
  PlayerSlot& a = Fighter(3, 100, Heads[HeadPoolSize].Y);
  PlayerSlot& b = Fighter(4, 100, Heads[HeadPoolSize].Y);
  PlayerSlot& full = Fighter(5, 100, Heads[HeadPoolSize].Y);
  a.Team = b.Team = full.Team = 2;
  full.Heads = 5;
  UpdateHeads();
  EXPECT_FALSE(Heads[HeadPoolSize].Active);
  EXPECT_EQ(a.Heads, 1);
  EXPECT_EQ(b.Heads, 1);
  EXPECT_EQ(full.Heads, 5);

  // Banking: n heads at once are worth n(n + 1) / 2, to the carrier and its team.
  Match.TeamScore[2] = 0;
  // At level 1 each spawn makes one gib, so the gib count below equals the number of heads banked.
  MeatLevel = 1;
  ClearParticles();
  full.X = 300;
  full.Y = 100;
  full.Frags = 0;
  // Altars are given in cells of 10 pixels, team 1's first: 30, 10 is where the full carrier
  // stands. Five heads give 5 * 6 / 2 = 15. Slots 3 and 4 hold one head each for the same team but
  // stand elsewhere, so the team score stays at 15 too.
  BankHeads(0, 0, 30, 10);
  EXPECT_EQ(full.Frags, 15);
  EXPECT_EQ(Match.TeamScore[2], 15);
  EXPECT_EQ(full.Heads, 0);
  EXPECT_EQ(ActiveGibCount(), 5) << "one gib spawn per head";
  // Away from the altar, or at the other team's, nothing is banked.
  a.X = 300;
  a.Y = 130;
  BankHeads(30, 10, 0, 0);
  EXPECT_EQ(a.Heads, 1);
}

TEST_F(ArenaTest, AFullHeadPoolSwallowsTheDropAndAHeadBelowTheGridIsLost) {
  for (int i = 1; i <= HeadPoolSize; ++i) Heads[i].Active = true;
  Fighter(1, 100, 100);
  SpawnHead(1);
  // With records 1 to HeadPoolSize taken, the drop lands in entry 0, which lies outside the pool
  // proper.
  EXPECT_TRUE(Heads[0].Active);
  // Frees the highest record again, the one the next drop takes and the loop below watches.
  ClearHeads();
  // Nothing under it: it falls out of the stored grid and is gone without reading past it.
  Fighter(1, 100, 500);
  SpawnHead(1);
  for (int f = 0; f < 100 && Heads[HeadPoolSize].Active; ++f) UpdateHeads();
  EXPECT_FALSE(Heads[HeadPoolSize].Active);
}

TEST(CosDegreeTable, MatchesLibmWithExactQuarterTurns) {
  for (int d = 0; d < 360; ++d) EXPECT_NEAR(CosDegreeTable[d], std::cos(d * M_PI / 180), 1e-15) << d;
  EXPECT_EQ(CosDegreeTable[0], 1.0);
  EXPECT_EQ(CosDegreeTable[90], 0.0);
  EXPECT_EQ(CosDegreeTable[180], -1.0);
  EXPECT_EQ(CosDegreeTable[270], 0.0);
  // The tolerance above would let through the tiny errors libm leaves at these angles; the exact
  // comparisons do not.
  EXPECT_EQ(CosDegreeTable[60], 0.5);
  // Compared bit for bit: entry 60 is 0.5, so entry 120 must be -0.5. Entry 90 is paired with
  // itself, which only zero satisfies.
  for (int d = 1; d < 180; ++d) EXPECT_EQ(CosDegreeTable[d], -CosDegreeTable[180 - d]) << "odd about a quarter turn";
}

// A hit by a fighter this machine's player steers ticks once a frame however many pellets land.
// A computer's hit, a hit on oneself, on a team mate or on the dead is silent, and the tick
// draws no number and changes nothing simulated.
TEST_F(ArenaTest, OwnHitsTickOnceAFrameAndTouchNothingSimulated) {
  ASSERT_TRUE(AudioOpen(true));
  const Wave tick{"hitmark", 22050, std::vector<int16_t>(2000, 1000)};
  struct {
    MatchMode mode;
    int local, attacker, victim;
    bool secondHuman, dead;
    int32_t game;
    bool ticks;
    const char* why;
  } cases[] = {
      {MatchMode::Local, 1, 1, 2, false, false, GameDeathMatch, true, "the player's hit"},
      {MatchMode::Local, 1, 3, 2, false, false, GameDeathMatch, false, "a computer's hit"},
      {MatchMode::Local, 1, 2, 3, true, false, GameDeathMatch, true, "the second player at the keyboard"},
      {MatchMode::Local, 1, 1, 1, false, false, GameDeathMatch, false, "a rocket at one's own feet"},
      {MatchMode::Local, 1, 1, 2, false, true, GameDeathMatch, false, "a dead fighter"},
      {MatchMode::Local, 1, 1, 3, false, false, GameTeam, false, "a team mate"},
      {MatchMode::Local, 1, 1, 2, false, false, GameTeam, true, "the other team"},
      {MatchMode::NetworkHost, 3, 3, 1, false, false, GameDeathMatch, true, "this machine's fighter over the network"},
      {MatchMode::NetworkHost, 3, 1, 3, false, false, GameDeathMatch, false, "the other machine's fighter"},
      {MatchMode::Replay, 2, 2, 1, false, false, GameDeathMatch, true, "the fighter a replay follows"},
  };
  int32_t frame = 100;
  for (auto c : cases) {
    // Assigning the list anew also ends the voices of the row before, so each row counts from
    // none.
    DXWaveList1.Assign({tick});
    Mode = c.mode;
    LocalSlot = c.local;
    LocalSlotCount = 1;
    Match.GameType = c.game;
    for (int i = 1; i <= 3; ++i) {
      // Slots 1 and 3 share a team and slot 2 is alone. Teams matter only in GameTeam: the host
      // row has 3 hitting 1 in a death match, and it ticks.
      Fighter(i, 50.0 * i, 100).Team = static_cast<uint8_t>(i == 2 ? 2 : 1);
      Match.SlotKind[i] = i == 1 || (i == 2 && c.secondHuman) ? SlotHuman : SlotComputer;
    }
    Slots[c.victim].Alive = !c.dead;
    // Each row needs a frame of its own, or a tick in one row would silence the next.
    Match.FrameCounter = ++frame;
    // Taken after all the setup, so any difference afterwards is the work of ConfirmHit alone.
    const uint64_t hash = SimHash(), drawn = RandState();
    ConfirmHit(c.attacker, c.victim);
    EXPECT_EQ(SimHash(), hash) << c.why;
    EXPECT_EQ(RandState(), drawn) << c.why;
    EXPECT_EQ(AudioVoicesPlaying(), c.ticks ? 1 : 0) << c.why;
  }
  DXWaveList1.Assign({tick});
  Mode = MatchMode::Local;
  LocalSlot = 1;
  Match.GameType = GameDeathMatch;
  Match.SlotKind[1] = SlotHuman;
  Match.FrameCounter = ++frame;
  // Goes through the whole weapon hit rather than ConfirmHit directly, which shows that real
  // damage reaches the tick.
  for (int pellet = 0; pellet < 8; ++pellet) HitByWeapon(1, 2, Shotgun);
  EXPECT_EQ(AudioVoicesPlaying(), 1) << "eight pellets in one frame";
  Match.FrameCounter = ++frame;
  HitByWeapon(1, 2, Shotgun);
  // The first tick is still playing, so the second adds to it and the count is 2.
  EXPECT_EQ(AudioVoicesPlaying(), 2) << "the next frame's hit";
  // The wave list and mode are global, so they are put back before the next test runs.
  DXWaveList1.Assign({});
  Mode = MatchMode::FrontEnd;
  AudioClose();
}
