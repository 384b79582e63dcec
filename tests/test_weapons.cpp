/*
 * Drives the weapon code frame by frame in a small arena and checks hits, ammunition, delays,
 * projectiles, casings and the use of random numbers. A test places fighters, sets weapon and
 * ammunition directly in their slots, fires, and reads the outcome from the shared Slots,
 * Projectiles and Shots tables. Tests about timing go through WeaponFrame, which fires first and
 * then runs the per-frame passes in a fixed order, so that the frame counts they expect hold. The
 * last test enters through ControlStep instead, to cover the way from a pressed button to a shot.
 */
#include "actors/control_step.h"
#include "actors/weapon_actions.h"
#include "actors/weapon_tables.h"
#include "arena_fixture.h"
#include "core/fighter_input.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/vocabulary.h"
#include "shell/input.h"

namespace {
// The weapon steps of one frame in their phase order; fire held for the slots given.
void WeaponFrame(std::initializer_list<int> holding) {
  // Fire is released for all slots first, so a slot not listed counts as having let go. An empty
  // list is how the tests start a spin-down.
  for (int i = 1; i <= MaxSlots; ++i) FighterInputs[i].Buttons[ControlFire] = false;
  for (int s : holding) {
    FighterInputs[s].Buttons[ControlFire] = true;
    if (Slots[s].Alive) FireWeapon(s);
  }
  WeaponSoundsAndDelays();
  HeldBulletGunPass();
  UpdateBullets();
  UpdateCasings();
  DrawTraces();
}
}  // namespace

TEST_F(ArenaTest, TracesSpareTheFirst15StepsAndCreditTheHighestSlot) {
  Fighter(1, 100, 200);
  // Level aim to the right: the trace runs along y = 183.
  struct {
    double victimX;
    int hit;
  } cases[] = {{110, 0}, {111, 0}, {112, 2}, {125, 2}};
  for (auto c : cases) {
    Fighter(2, c.victimX, 200);
    int32_t x, y;
    EXPECT_EQ(Trace(1, 0, false, x, y), c.hit) << c.victimX;
    if (c.hit) {
      // For a victim at 125 the trace stops at 121, the first point within 4. For 112 that point
      // would be 108, inside the untested steps, so it stops at 116.
      EXPECT_EQ(x, std::max(116, Round(c.victimX) - 4)) << "ends at the step that hits";
    }
  }
  Fighter(2, 150, 200);
  Fighter(3, 150, 200);
  int32_t x, y;
  EXPECT_EQ(Trace(1, 0, false, x, y), 3);
  // A fighter behind the shooter or a dead one is never hit; the trace ends at the screen edge.
  Slots[2].Alive = Slots[3].Alive = false;
  // The shooter stands at 100 and aims right, so this fighter at 90 is behind the trace.
  Fighter(4, 90, 200);
  EXPECT_EQ(Trace(1, 0, false, x, y), 0);
  EXPECT_EQ(x, 641);
  EXPECT_EQ(y, 183);
}

TEST_F(ArenaTest, PelletsStopAtLedgesAndWallsAndTheRailMovesItsStart) {
  for (const char* row : {"-", "#"}) {
    Map({row}, 15, 18);  // x 150..159 on the trace's row
    Fighter(1, 100, 200);
    // The victim stands behind the cell, in line with the shot, so a trace that passed through
    // would report slot 2.
    Fighter(2, 170, 200);
    int32_t x, y;
    EXPECT_EQ(Trace(1, 0, true, x, y), 0) << row;
    EXPECT_EQ(x, 150) << row;  // Round(150) div 10 = 15 is the first stopped point
    // The start moves to where the 15 untested steps end: 100 + 15.
    EXPECT_EQ(Slots[1].TraceStartX, 115);
    EXPECT_EQ(Slots[1].TraceStartY, 183);
  }
}

TEST_F(ArenaTest, EachWeaponNeedsItsAmmunition) {
  // An orb costs 50 cells: 49 are refused and stay untouched, and 120 leave 70. The double shotgun
  // needs 2 shells, and the bolt pistol uses nothing.
  struct {
    int weapon, kind, ammo;
    bool fires;
    int left;
  } cases[] = {
      {BoltPistol, AmmoNone, 0, true, 0},         {OrbCannon, AmmoCells, 49, false, 49},
      {OrbCannon, AmmoCells, 50, true, 0},        {OrbCannon, AmmoCells, 120, true, 70},
      {DoubleShotgun, AmmoShells, 1, false, 1},   {DoubleShotgun, AmmoShells, 2, true, 0},
      {Shotgun, AmmoShells, 1, true, 0},          {RailGun, AmmoSlugs, 1, true, 0},
      {RocketLauncher, AmmoRockets, 0, false, 0}, {GrenadeLauncher, AmmoGrenades, 3, true, 2},
      {MachineGun, AmmoRounds, 5, true, 4},
  };
  for (auto c : cases) {
    ClearProjectiles();
    // Fighter sets the slot up afresh, so the delay left by the previous case cannot block this
    // one.
    PlayerSlot& p = Fighter(1, 300, 200);
    p.Weapon = c.weapon;
    p.Ammo[c.kind] = c.ammo;
    FireWeapon(1);
    EXPECT_EQ(p.FireDelay != 0, c.fires) << "weapon " << c.weapon << " with " << c.ammo;
    EXPECT_EQ(p.ShotSound, c.fires) << c.weapon;
    EXPECT_EQ(p.Ammo[c.kind], c.left) << c.weapon;
  }
  // While the delay runs nothing happens.
  PlayerSlot& p = Fighter(1, 300, 200);
  p.Weapon = Shotgun;
  p.Ammo[AmmoShells] = 10;
  p.FireDelay = 3;
  FireWeapon(1);
  EXPECT_EQ(p.Ammo[AmmoShells], 10);
}

TEST_F(ArenaTest, EachShotSetsItsDelayAndStartsItsProjectile) {
  struct {
    int weapon;
    int delay;
  } cases[] = {{OrbCannon, 90}, {BoltPistol, 23},      {Shotgun, 25},        {DoubleShotgun, 40},
               {MachineGun, 4}, {GrenadeLauncher, 27}, {RocketLauncher, 25}, {RailGun, 44}};
  for (auto c : cases) {
    PlayerSlot& p = Fighter(1, 300, 200);
    p.Weapon = c.weapon;
    // A hundred of each kind covers the dearest shot, so no case fails for want of ammunition.
    for (int& a : p.Ammo) a = 100;
    FireWeapon(1);
    EXPECT_EQ(p.FireDelay, c.delay) << c.weapon;
  }
  EXPECT_TRUE(Projectiles.Orbs[1].Active);
  EXPECT_TRUE(Projectiles.Bolts[1].Active);
  EXPECT_TRUE(Projectiles.Grenades[1].Flying);
  EXPECT_TRUE(Projectiles.Rockets[1].Flying);
  // The shotgun fired before the double shotgun into the same record, so the later ten marks are
  // what remains.
  EXPECT_EQ(Shots.Pellets[1].Count, 10) << "the double shotgun shows all ten marks";
  Slots[1].Weapon = Shotgun;
  // The rail gun's delay of 44 is still set and would hold back this shot.
  Slots[1].FireDelay = 0;
  FireWeapon(1);
  EXPECT_EQ(Shots.Pellets[1].Count, 5) << "the shotgun five of its ten";
  int casings = 0;
  for (const Casing& k : Shots.Casings) casings += k.Active;
  EXPECT_EQ(casings, 1 + 2 + 1 + 1) << "shotgun, double shotgun, bullet gun, shotgun";
}

TEST_F(ArenaTest, SpinningGunFiresInTheTwentiethHeldFrameAndSpinsDownOnRelease) {
  PlayerSlot& p = Fighter(1, 300, 200);
  p.Weapon = SpinningGun;
  p.HasWeapon[SpinningGun] = true;
  p.Ammo[AmmoRounds] = 100;
  int firstShot = 0;
  for (int f = 1; f <= 30 && !firstShot; ++f) {
    WeaponFrame({1});
    if (p.Ammo[AmmoRounds] < 100) firstShot = f;
  }
  EXPECT_EQ(firstShot, 20);
  // Past charge 40 it fires every frame.
  for (int f = 0; f < 25; ++f) WeaponFrame({1});
  int before = p.Ammo[AmmoRounds];
  for (int f = 0; f < 5; ++f) WeaponFrame({1});
  EXPECT_EQ(before - p.Ammo[AmmoRounds], 5);
  // Letting go spins down for 20 frames, during which the weapon cannot be changed.
  WeaponFrame({});
  EXPECT_EQ(p.Charge, -20);
  int blocked = 0;
  // The negative charge climbs back to 0 one step a frame. Each round tries to change weapon
  // before the frame runs, so all 20 tries meet a charge below 0.
  while (p.Charge != 0) {
    NextWeaponAction(1);
    blocked += p.Weapon == SpinningGun;
    WeaponFrame({});
  }
  EXPECT_EQ(blocked, 20);
  NextWeaponAction(1);
  EXPECT_EQ(p.Weapon, BoltPistol);
}

TEST_F(ArenaTest, AnEmptySpinningGunStaysIdle) {
  PlayerSlot& p = Fighter(1, 300, 200);
  p.Weapon = SpinningGun;
  // Nobody holds fire here, so this checks that a gun at rest does not slip into the spin-down's
  // negative charge.
  for (int f = 0; f < 30; ++f) WeaponFrame({});
  EXPECT_EQ(p.Charge, 0);
}

TEST_F(ArenaTest, BulletGunFiresInThePressFrameThenEveryFourth) {
  PlayerSlot& p = Fighter(1, 300, 200);
  p.Weapon = HeavyGun;
  p.Ammo[AmmoCells] = 10;
  std::vector<int> shots;
  for (int f = 1; f <= 13; ++f) {
    // A drop in ammunition marks the frame of a shot: four shots in 13 frames, well within the 10
    // cells.
    int before = p.Ammo[AmmoCells];
    WeaponFrame({1});
    if (p.Ammo[AmmoCells] < before) shots.push_back(f);
  }
  EXPECT_EQ(shots, (std::vector<int>{1, 5, 9, 13}));
  EXPECT_TRUE(Projectiles.Bullets[1].Active);
  // Release: a spin-down of 15 frames.
  WeaponFrame({});
  EXPECT_EQ(p.Charge, -15);
}

TEST_F(ArenaTest, CasingsFlyBackwardsAndEndOnTheFloor) {
  // The floor covers x 250 to 349 and starts at y 210, just under the fighter's feet at 209.
  Map({"##########"}, 25, 21);
  PlayerSlot& p = Fighter(1, 300, 209);
  for (int facing : {1, -1}) {
    ClearShots();
    p.Facing = facing;
    SpawnCasing(1);
    // The product is negative or zero when the casing leaves against the facing, whichever way the
    // fighter looks.
    EXPECT_LE(Shots.Casings[1].VX * facing, 0);
    EXPECT_EQ(Shots.Casings[1].SpinStep, -facing);
    int frames = 0;
    // The limit of 100 frames makes a casing that never lands fail the test instead of hanging it.
    while (Shots.Casings[1].Active && frames < 100) {
      UpdateCasings();
      ++frames;
    }
    EXPECT_FALSE(Shots.Casings[1].Active);
    EXPECT_GE(Round(Shots.Casings[1].Y), 205) << "ended in the floor row";
  }
}

TEST_F(ArenaTest, WhatTheViewerSeesNeverChangesTheRandomNumbers) {
  // Two machines, one seeing the marks and one not, must draw the same numbers.
  uint64_t after[2];
  for (int seen = 0; seen < 2; ++seen) {
    // Both rounds start from the same seed and differ only in the two seen flags, so an unequal
    // state afterwards means a draw depended on what was visible.
    RandSeed(77);
    PlayerSlot& p = Fighter(1, 300, 200);
    p.Weapon = Shotgun;
    p.Ammo[AmmoShells] = 10;
    PlayerSlot& q = Fighter(2, 100, 200);
    q.Weapon = SpinningGun;
    q.Ammo[AmmoRounds] = 10;
    q.Charge = 30;
    q.FireDelay = 5;
    Shots.Pellets[1] = PelletRecord{5, seen == 1, {}, {}, 10};
    Shots.BulletMarks[2] = BulletRecord{150, 183, 3, seen == 1};
    DrawTraces();
    after[seen] = RandState();
  }
  EXPECT_EQ(after[0], after[1]);
}

TEST_F(ArenaTest, TheFireButtonOfALivingFighterShoots) {
  Fighter(1, 300, 200);
  FighterInputs[1].Buttons[ControlFire] = true;
  // No weapon is chosen here, so the bolt and the delay of 23 also show what a fighter placed in
  // the arena carries.
  ControlStep();
  EXPECT_TRUE(Projectiles.Bolts[1].Active);
  EXPECT_EQ(Slots[1].FireDelay, 23);
}
