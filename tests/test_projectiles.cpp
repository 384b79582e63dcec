/*
 * Runs bullets, bolts, rockets, grenades, orbs, blood and gibs frame by frame on small hand-built
 * maps and checks where they end, whom they hurt and what they draw. A test places fighters and
 * map cells, spawns into the shared Projectiles or Particles pools, then calls the update
 * functions and reads the records back, the first one at index 1. Tests often overwrite a fresh
 * record's speed, life or visibility to get an exact case, which must happen after the spawn and
 * before the first update. Map cells are 10 pixels wide, so row 30 begins at y 300.
 */
#include "actors/damage.h"
#include "actors/movement.h"
#include "arena_fixture.h"
#include "core/mathx.h"
#include "core/random.h"

namespace {
// Blasts are updated before the rockets and grenades that cause them, so a burst made in this
// frame is first advanced in the next one. The expected frame counts depend on this order.
void ProjectileFrame() {
  UpdateBullets();
  UpdateRocketBlasts();
  UpdateRockets();
  UpdateGrenadeBlasts();
  UpdateGrenades();
  UpdateOrbs();
  UpdateOrbSparks();
  UpdateGrenadeSmoke();
  UpdateRocketSmoke();
  UpdateBolts();
}
}  // namespace

TEST_F(ArenaTest, FullPoolsReuseTheirLastRecord) {
  Fighter(1, 300, 200);
  for (int i = 0; i < BulletPoolSize; ++i) SpawnBullet(1);
  EXPECT_EQ(Projectiles.BulletsUsed, BulletPoolSize);
  // Every shot comes from the same spot, so without this marker an untouched record would look
  // just like an overwritten one.
  Projectiles.Bullets[BulletPoolSize].X = -1;
  SpawnBullet(1);
  EXPECT_EQ(Projectiles.Bullets[BulletPoolSize].X, 300) << "the 301st shot overwrites record 300";
  // A rocket record is busy while its blast shows, even after it stopped flying.
  SpawnRocket(1);
  // Sets up a rocket that has stopped but is still bursting; the next spawn has to pass over it
  // and take record 2.
  Projectiles.Rockets[1].Flying = 0;
  Projectiles.Rockets[1].BlastFrame = 5;
  SpawnRocket(1);
  EXPECT_TRUE(Projectiles.Rockets[2].Flying);
  // A match start leaves nothing of the last one, not even a blast under way.
  ClearProjectiles();
  EXPECT_EQ(Projectiles.Rockets[1].BlastFrame, 0);
  EXPECT_FALSE(Projectiles.Bullets[1].Active);
  EXPECT_EQ(Projectiles.BulletsUsed, 0);
}

TEST_F(ArenaTest, ABulletIntoAnAdjoiningWallShowsOnlyItsSparks) {
  // The wall cell is in the fighter's own column, 300 / 10 = 30, so the bullet meets it at once
  // and never shows in flight.
  Map({"#"}, 30, 18);
  Fighter(1, 300, 200);
  SpawnBullet(1);
  Projectiles.Bullets[1].Visible = 1;
  std::vector<std::string> seen;
  for (int f = 0; f < 10; ++f) {
    // Cleared every frame, so Draws[0] is what this frame drew first and an empty list means
    // nothing was visible.
    Draws.clear();
    ProjectileFrame();
    seen.push_back(Draws.empty() ? "" : Draws[0].Name);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "i1", "i2", "i2", "i2", "i3", "i3", "i3", "", ""}));
  // -1 marks an impact that has run its course, as opposed to 0 for none yet.
  EXPECT_EQ(Projectiles.Bullets[1].Impact, -1);
  EXPECT_FALSE(Projectiles.Bullets[1].Active);
}

TEST_F(ArenaTest, BulletsAndBoltsHitOneBodyButNeverTheirFirer) {
  Fighter(1, 100, 200);
  PlayerSlot& v = Fighter(2, 160, 200);
  SpawnBullet(1);
  // Runs on well past the hit, so a bullet that hurt its target again on later frames would show
  // up as extra damage.
  for (int f = 0; f < 10; ++f) UpdateBullets();
  EXPECT_EQ(v.Health, 100 - Weapons[HeavyGun].Hit.Damage);
  EXPECT_EQ(Slots[1].Health, 100);
  // Restored so that the bolt's damage is measured on its own.
  v.Health = 100;
  SpawnBolt(1);
  for (int f = 0; f < 20; ++f) UpdateBolts();
  EXPECT_EQ(v.Health, 100 - Weapons[BoltPistol].Hit.Damage);
  EXPECT_FALSE(Projectiles.Bolts[1].Active);
}

TEST_F(ArenaTest, AnOrbChargesThirtyFramesThenLeavesFromTheFirerAndArcs) {
  PlayerSlot& firer = Fighter(1, 100, 200);
  PlayerSlot& near = Fighter(2, 130, 200);
  SpawnOrb(1);
  // Runs 29 updates; the thirtieth, which launches the orb, comes only after the firer has moved.
  // That shows the orb takes its place and direction at launch and not when it is spawned.
  for (int f = 1; f < 30; ++f) UpdateOrbs();
  EXPECT_EQ(near.Health, 100) << "nothing is hurt while it charges";
  // The firer turns round and steps aside before the launch.
  firer.X = 400;
  firer.Facing = -1;
  UpdateOrbs();
  EXPECT_EQ(Projectiles.Orbs[1].X, 400);
  EXPECT_LT(Projectiles.Orbs[1].VX, 0);
  // In flight it arcs to every fighter within 100 pixels with a clear line, 2 points a frame.
  PlayerSlot& far = Fighter(3, 370, 200);
  // The orb has just left x 400 heading left, so the fighters at 340 and 370 are both in reach and
  // each must lose its own 2 points.
  near.X = 340;
  UpdateOrbs();
  EXPECT_EQ(near.Health, 98);
  EXPECT_EQ(far.Health, 98);
  // A wall between them blocks the arc.
  Map({"#", "#", "#"}, 35, 17);
  near.Health = 100;
  UpdateOrbs();
  EXPECT_EQ(near.Health, 100);
}

TEST_F(ArenaTest, RocketsBurstOnTheFloorWhenFallingAndInTheAirOtherwise) {
  struct {
    int aim;
    const char* row;
    int kind;
  } cases[] = {
      {128, "-", 1},  // falling onto a ledge: floor burst
      {128, "#", 0},  // falling onto a wall cell: air burst
      {0, "-", 0},    // rising into a ceiling
  };
  for (auto c : cases) {
    ClearMapGrid();
    // Emptied so that the next spawn takes record 1 again, the one all the checks read.
    for (auto& r : Projectiles.Rockets) r = Rocket{};
    // The fighter at y 200 is in row 20, so the target cell lies five rows below it for a falling
    // rocket and eight above it for a rising one.
    int row = c.aim == 128 ? 25 : 12;
    Map({c.row}, 30, row);
    Fighter(1, 305, 200).Aim = c.aim;
    SpawnRocket(1);
    for (int f = 0; f < 30 && Projectiles.Rockets[1].Flying; ++f) UpdateRockets();
    EXPECT_FALSE(Projectiles.Rockets[1].Flying);
    EXPECT_EQ(Projectiles.Rockets[1].BlastKind, c.kind) << c.aim << c.row;
    EXPECT_EQ(Projectiles.Rockets[1].BlastFrame, 1);
    if (c.aim == 128) {
      // Row 25 begins at y 250 and the burst is placed 3 below that line, for a ledge and a wall
      // cell alike.
      EXPECT_EQ(Projectiles.Rockets[1].Y, 253) << "stands on the cell line";
    }
  }
  // The floor burst runs b1..b7 over 18 frames.
  Projectiles.Rockets[1].BlastKind = 1;
  Projectiles.Rockets[1].Visible = 1;
  int frames = 0;
  while (Projectiles.Rockets[1].BlastFrame > 0) {
    UpdateRocketBlasts();
    ++frames;
  }
  EXPECT_EQ(frames, 18);
  EXPECT_EQ(DrawsOf("b1"), 1);
  EXPECT_EQ(DrawsOf("b7"), 2);
}

// For anyone but the firer the strength is 400 minus the squared distance; damage is a quarter of
// it and lift a hundredth. At 10 pixels that is 300, so 75 damage and a lift of 3.0; at 15 it is
// 175, so 43 after cutting the fraction; at 20 nothing is left. With the last argument true the
// firer takes less, 44 instead of 100 at the centre.
TEST_F(ArenaTest, SplashFallsWithDistanceAndPushesOnlyTheAirborne) {
  struct {
    double dx;
    int pose;
    bool firer;
    int damage;
    double lift;
  } cases[] = {
      {0, PoseRolling, false, 100, 4.0}, {0, PoseRolling, true, 44, 3.3},
      {0, PoseStanding, false, 100, 0},  {0, PoseWalking, true, 44, 0},
      {10, PoseRolling, false, 75, 3.0}, {15, PoseTakingOff, false, 43, 0},  // m = 175: no push
      {20, PoseRolling, false, 0, 0},                                        // just outside
  };
  for (auto c : cases) {
    PlayerSlot& p = Fighter(c.firer ? 1 : 2, 200 + c.dx, 300);
    p.Pose = c.pose;
    Splash(200, 300, 1, true);
    EXPECT_EQ(100 - p.Health, c.damage) << c.dx << " pose " << c.pose << " firer " << c.firer;
    // Up is negative, so the sign is turned to compare with the lift.
    EXPECT_NEAR(-p.VY, c.lift, 1e-12) << c.dx << " pose " << c.pose;
    if (c.lift > 0) {
      EXPECT_EQ(p.Pose, PoseRolling);
    }
    // The cases switch between slots 1 and 2, so the used fighter is taken out before the next
    // blast.
    p.Alive = false;
  }
  // The grenade rule hurts the thrower like anyone else.
  PlayerSlot& thrower = Fighter(1, 200, 300);
  Splash(200, 300, 1, false);
  EXPECT_EQ(thrower.Health, 0);
}

TEST_F(ArenaTest, ADirectRocketHitMakesNoSplash) {
  Fighter(1, 100, 200);
  PlayerSlot& hit = Fighter(2, 150, 200);
  // Stands about 10 pixels from the fighter that is hit, close enough for a splash at that point
  // to cost it health.
  PlayerSlot& beside = Fighter(3, 152, 190);
  SpawnRocket(1);
  for (int f = 0; f < 20 && Projectiles.Rockets[1].Flying; ++f) UpdateRockets();
  EXPECT_EQ(hit.Health, 100 - Weapons[RocketLauncher].Hit.Damage);
  EXPECT_EQ(beside.Health, 100);
  EXPECT_EQ(Projectiles.Rockets[1].BlastKind, 0);
}

TEST_F(ArenaTest, GrenadesBounceToRestAndBurstExactlyOnTheirFuse) {
  // A wall in column 40 that reaches down to the floor in row 30, with the thrower 30 pixels to
  // its left.
  Map({"#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#"}, 40, 10);
  Map({"################################################################"}, 0, 30);
  Fighter(1, 370, 299);
  SpawnGrenade(1);
  int frames = 0;
  bool back = false;
  // The limit of 200 only stops the loop should the fuse fail; the burst is due at frame 120.
  while (Projectiles.Grenades[1].Flying && frames < 200) {
    UpdateGrenades();
    ++frames;
    // Remembered over the whole flight, because the grenade lies still by the time it bursts and
    // its last speed no longer shows the bounce.
    back = back || Projectiles.Grenades[1].VX < 0;
  }
  EXPECT_EQ(frames, 120);
  EXPECT_TRUE(back) << "bounced back from the wall";
  EXPECT_EQ(Projectiles.Grenades[1].BlastKind, 1) << "lay still: floor burst";
  EXPECT_EQ(Projectiles.Grenades[1].BlastFrame, 1);
  EXPECT_EQ(Projectiles.Grenades[1].Y, 303) << "lying on the floor row, the burst drawn from 9 below";
}

TEST_F(ArenaTest, OnlyFastGrenadesHitFighters) {
  for (double speed : {2.0, 3.0}) {
    for (auto& g : Projectiles.Grenades) g = Grenade{};
    Fighter(1, 100, 300);
    PlayerSlot& v = Fighter(2, 200, 300);
    Grenade& g = Projectiles.Grenades[1];
    // The record is filled by hand and not by a spawn, so the count of used records has to be
    // raised with it.
    Projectiles.GrenadesUsed = std::max(Projectiles.GrenadesUsed, 1);
    g.Flying = 1;
    g.Owner = 1;
    g.Fuse = 120;
    g.X = 200;
    g.Y = 290;
    g.VX = speed;
    g.VY = -0.25;  // gravity brings it to 0 before the test
    UpdateGrenades();
    EXPECT_EQ(v.Health, speed > 2.5 ? 100 - Weapons[RocketLauncher].Hit.Damage : 100) << speed;
    // A hit uses the grenade up, while a slow one passes through the fighter and flies on.
    EXPECT_EQ(g.Flying, speed > 2.5 ? 0 : 1) << speed;
  }
}

TEST_F(ArenaTest, BloodFadesForItsLifeAndStopsOnCells) {
  SpawnBlood(1, 300, 10);
  Particles.Blood[1].Life = 105;
  Particles.Blood[1].VX = 0;
  Particles.Blood[1].VY = 0;
  int frames = 0;
  while (Particles.Blood[1].Active) {
    UpdateBlood();
    ++frames;
    if (frames == 1) {
      // The red value follows the remaining life, 105 - 1 = 104 after one update. A 565 pixel
      // keeps only five bits of red, so both sides are compared without their low three bits.
      EXPECT_EQ(R565(DXDraw1.Back.GetPixel(300, 10)) >> 3, 104 >> 3);
    }
  }
  EXPECT_EQ(frames, 105);
  // Drops past record 100 wait unseen.
  for (int i = 1; i <= BloodShown + 1; ++i) SpawnBlood(1, 300, 10);
  // One frame of life left: if this drop were updated at all it would end now, so staying active
  // shows that it was passed over.
  Particles.Blood[BloodShown + 1].Life = 1;
  UpdateBlood();
  EXPECT_TRUE(Particles.Blood[BloodShown + 1].Active);
  // A ledge ends a drop at once.
  ClearParticles();
  // Row 2 begins at y 20, right where the drop is placed. With no speed, only the cell can end it.
  Map({"-"}, 30, 2);
  SpawnBlood(1, 300, 20);
  Particles.Blood[1].VX = Particles.Blood[1].VY = 0;
  UpdateBlood();
  EXPECT_FALSE(Particles.Blood[1].Active);
}

TEST_F(ArenaTest, GibsBounceComeToRestAndStayPainted) {
  Map({"##########"}, 25, 30);
  SpawnGibs(1, 300, 290);
  Gib& g = Particles.Gibs[1];
  g.VX = 0.5;
  g.VY = 2;
  double vyBefore = 0;
  bool bounced = false;
  int frames = 0;
  while (g.Active && frames < 500) {
    // Taken before the update, which adds 0.05 of gravity and only then turns the speed round; the
    // expected value below repeats that order.
    vyBefore = g.VY;
    UpdateGibs();
    ++frames;
    if (!bounced && g.VY < 0) {
      bounced = true;
      EXPECT_NEAR(g.VY, -(vyBefore + 0.05) / 1.5, 1e-9) << "two thirds of its speed, upwards";
    }
  }
  EXPECT_TRUE(bounced);
  EXPECT_FALSE(g.Active);
  // At least two draws must exist before the last two are looked at.
  ASSERT_GE(DrawsOf("k" + std::to_string(g.Sprite)), 2);
  const DrawRecord& last = Draws.back();
  EXPECT_EQ(last.Target, &DXDraw1.Back) << "drawn once more on the screen in its last frame";
  // The draw before the last goes to the background surface, which is what keeps the gib visible
  // after its record is free.
  const DrawRecord& painted = Draws[Draws.size() - 2];
  EXPECT_EQ(painted.Target, &BackgroundSurface);
  EXPECT_EQ(painted.W, 10);
  EXPECT_EQ(painted.X, Round(g.X));
  // Off the side: drawn one last time, no mark.
  Draws.clear();
  SpawnGibs(1, 3, 100);
  // Position and speed are set by hand so that a single update carries it off the left side.
  Particles.Gibs[1].X = 3;
  Particles.Gibs[1].VX = -2;
  Particles.Gibs[1].VY = 0;
  UpdateGibs();
  EXPECT_FALSE(Particles.Gibs[1].Active);
  // A single draw in all, so nothing was painted into the background.
  ASSERT_EQ(Draws.size(), 1u);
  EXPECT_EQ(Draws[0].Target, &DXDraw1.Back);
}

TEST_F(ArenaTest, ShotsLeavingThroughAnOpenFloorEndPastTheStoredGrid) {
  // Fired straight down below the map: the margin rows are empty, past them a cell reads as a
  // ledge and ends every kind of shot there.
  Fighter(1, 300, 470).Aim = 127;
  SpawnBullet(1);
  SpawnBolt(1);
  SpawnRocket(1);
  for (int f = 0; f < 40; ++f) ProjectileFrame();
  // Either the sparks are still showing or they are over; 0 would mean that the bullet never
  // struck anything.
  EXPECT_NE(Projectiles.Bullets[1].Impact, 0);
  EXPECT_FALSE(Projectiles.Bolts[1].Active);
  EXPECT_FALSE(Projectiles.Rockets[1].Flying);
  // Limits how far the bullet may have got, so one that kept falling beyond the grid fails here.
  EXPECT_LT(Projectiles.Bullets[1].Y, 10 * (GridMaxY + 2));
  // Blood and gibs end there too.
  SpawnBlood(1, 300, 520);
  Particles.Blood[1].VY = 3;
  SpawnGibs(1, 300, 520);
  Particles.Gibs[1].VY = 3;
  for (int f = 0; f < 20; ++f) {
    UpdateBlood();
    UpdateGibs();
  }
  EXPECT_FALSE(Particles.Blood[1].Active);
  EXPECT_FALSE(Particles.Gibs[1].Active);
}

TEST_F(ArenaTest, TheGoreSettingNeverChangesTheNumbersADeathDraws) {
  // Replays and peers do not know the player's gore setting; the generator must not either.
  uint64_t after[2];
  int flying[2];
  for (int k = 0; k < 2; ++k) {
    ClearParticles();
    // Both rounds start from the same seed, so the states can differ only if the two settings draw
    // a different amount of random numbers.
    RandSeed(77);
    SpawnGibs(k == 0 ? 1 : 6, 300, 200);
    after[k] = RandState();
    flying[k] = 0;
    for (int i = 1; i <= Particles.GibCount; ++i) flying[k] += Particles.Gibs[i].Active;
  }
  // Equal states together with 1 and 6 flying gibs mean that the lower setting must use up as many
  // random numbers as the higher one. Skipping those of unseen gibs would put everything random
  // that follows out of step.
  EXPECT_EQ(after[0], after[1]);
  EXPECT_EQ(flying[0], 1);
  EXPECT_EQ(flying[1], 6);
}
