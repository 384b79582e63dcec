/*
 * Checks how items on the arena floor are laid, taken, shown and brought back, by running the
 * game's passes on the shared match state and then reading the slots, the recorded draws and the
 * playing voices. Items enter either through the map grid and BuildBackground, or one at a time
 * through RegisterPickup and FinishPickupCells. ItemsPass handles health, armour, weapons and
 * power-ups, AmmoPickupsPass the ammunition. Where a test calls ItemsPass alone, the frame counter
 * stands still unless the test moves it. Pickups, PowerUps, Slots and Draws outlive a case, so
 * they are cleared before results that depend on them.
 */
#include <functional>

#include "arena/passes.h"
#include "arena_fixture.h"
#include "core/mathx.h"
#include "core/vocabulary.h"
#include "platform/sound.h"
#include "shell/dump.h"
#include "shell/match_reset.h"
#include "world/background.h"
#include "world/pickups.h"

namespace {
class ItemsTest : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    ClearPickupLists();
    ClearPowerUps();
    Match.FrameCounter = 1;  // off the decay frames
  }
  void TearDown() override {
    ClearPickupLists();
    ClearPowerUps();
    ArenaTest::TearDown();
  }
  // One object of the map at (col, row), as the background build hands it over.
  static void Lay(int32_t code, int col = 10, int row = 10) {
    RegisterPickup(code, col, row);
    FinishPickupCells();
  }
  // Goes the whole way from MapGrid to the lists. The build uses up the item codes in the grid, so
  // a caller must lay them again before every call; the power-ups are cleared here so that one
  // from the last case cannot pass for a new one.
  static void Extract(int32_t gameType) {
    Match.GameType = gameType;
    ClearPowerUps();
    BuildBackground();
  }
  // How many times `name` starts while `run` runs; every other sound is unknown and silent.
  static int Plays(const char* name, const std::function<void()>& run) {
    EXPECT_TRUE(AudioOpen(true));
    // The wave lasts about nine seconds (200000 samples at 22050 a second), far longer than the
    // run takes, so a voice started in `run` is still playing when the voices are counted, and the
    // count equals the number of starts.
    DXWaveList1.Assign({Wave{name, 22050, std::vector<int16_t>(200000, 1000)}});
    Mode = MatchMode::Local;
    run();
    Mode = MatchMode::FrontEnd;
    int n = AudioVoicesPlaying();
    DXWaveList1.Assign({});
    AudioClose();
    return n;
  }
  // The counter moves before the passes, so the first call after SetUp runs as frame 2. Health
  // decay and the orb's picture go by this counter; the pickup countdowns go by passes.
  static void Frame() {
    Match.FrameCounter += 1;
    ItemsPass();
    AmmoPickupsPass();
  }
};
}  // namespace

TEST_F(ItemsTest, ObjectCodesBecomePickupsAfterTheGameTypeSubstitutes) {
  // One code to a column, from column 0 in row 10: two weapons, two kinds of ammunition, three
  // health kits, two armours, then the quad and the god. The positions checked further down follow
  // from these columns.
  const int32_t codes[] = {11, 15, 20, 22, 30, 31, 32, 33, 35, 41, 42};
  struct {
    int32_t gameType;
    std::vector<int32_t> weapons, ammo;
    int meds, armour;
    bool quad;
  } cases[] = {
      {GameDeathMatch, {OrbCannon, SpinningGun}, {AmmoShells, AmmoGrenades}, 3, 2, true},
      {GameRailArena, {RailGun, RailGun}, {AmmoSlugs, AmmoSlugs}, 3, 2, true},
      {GameRailNoItems, {RailGun, RailGun}, {AmmoSlugs, AmmoSlugs}, 0, 0, false},
      {GameRocketArena, {}, {}, 3, 2, true},
  };
  for (auto c : cases) {
    for (int i = 0; i < 11; ++i) MapGrid(i, 10) = codes[i];
    Extract(c.gameType);
    ASSERT_EQ(Pickups.WeaponPickupCount, static_cast<int>(c.weapons.size())) << c.gameType;
    // The lists count from 1, the expected values from 0, hence the i + 1.
    for (size_t i = 0; i < c.weapons.size(); ++i) EXPECT_EQ(Pickups.WeaponPickups[i + 1].Weapon, c.weapons[i]);
    ASSERT_EQ(Pickups.AmmoPickupCount, static_cast<int>(c.ammo.size())) << c.gameType;
    for (size_t i = 0; i < c.ammo.size(); ++i) EXPECT_EQ(Pickups.AmmoPickups[i + 1].Kind, c.ammo[i]);
    EXPECT_EQ(Pickups.MedPickupCount, c.meds) << c.gameType;
    EXPECT_EQ(Pickups.ArmourPickupCount, c.armour) << c.gameType;
    EXPECT_EQ(PowerUps.Quad.Present, c.quad) << c.gameType;
    EXPECT_TRUE(PowerUps.God.Present);
  }
  Extract(0);  // the grid was cleared: nothing is left to extract
  EXPECT_EQ(Pickups.MedPickupCount + Pickups.WeaponPickupCount + Pickups.ArmourPickupCount + Pickups.AmmoPickupCount, 0);
  EXPECT_FALSE(PowerUps.Quad.Present);

  for (int i = 0; i < 11; ++i) MapGrid(i, 10) = codes[i];
  // There is one quad record, and columns are read from left to right: the code in column 9 fills
  // it first, then this one in column 12 overwrites it, giving X = 10 * 12 + 5 = 125 and Y = 10 *
  // 20 = 200.
  MapGrid(12, 20) = 41;  // a second quad moves it
  Extract(0);
  const WeaponPickup& w = Pickups.WeaponPickups[1];
  // Each kind has its own offset from the cell's corner. A weapon in column 0 stands at 10 * 0 - 2
  // = -2, while the health kit in column 4 stands at 10 * 4 + 5 = 45.
  EXPECT_EQ(w.X, -2);
  EXPECT_EQ(w.Y, 100);
  EXPECT_EQ(w.CellX, 0);
  EXPECT_EQ(w.CellY, 10);
  const MedPickup& m = Pickups.MedPickups[1];
  EXPECT_EQ(m.Amount, 5);
  EXPECT_EQ(m.X, 45);
  EXPECT_EQ(m.Y, 105);
  EXPECT_EQ(m.CellY, 10);
  EXPECT_EQ(Pickups.MedPickups[3].Y, 98);
  EXPECT_EQ(Pickups.AmmoPickups[1].X, 25);
  EXPECT_EQ(Pickups.AmmoPickups[1].Y, 105);
  EXPECT_EQ(Pickups.ArmourPickups[2].Kind, 3);
  EXPECT_EQ(Pickups.ArmourPickups[2].Y, 104);
  EXPECT_EQ(PowerUps.Quad.X, 125);
  EXPECT_EQ(PowerUps.Quad.Y, 200);
  EXPECT_EQ(PowerUps.God.X, 105);
}

TEST_F(ItemsTest, OnlyTheFirst20OfAListInColumnOrderAreLaidAndNothingPastTheTable) {
  // 25 kits for 20 places. Rows run inside columns, so number 5 is the last of column 0, number 6
  // the first of column 1, and number 20 is column 3, row 5, at (35, 55); column 4 is dropped
  // whole.
  for (int x = 0; x < 5; ++x)
    for (int y = 1; y <= 5; ++y) MapGrid(x, y) = 30;
  for (int x = 10; x <= 30; ++x)
    for (int y = 20; y < 30; ++y) MapGrid(x, y) = 21;  // 210 ammunition codes
  Extract(0);
  ASSERT_EQ(Pickups.MedPickupCount, 20);
  EXPECT_EQ(Pickups.MedPickups[5].X, 5);
  EXPECT_EQ(Pickups.MedPickups[5].Y, 55);
  EXPECT_EQ(Pickups.MedPickups[6].X, 15);
  EXPECT_EQ(Pickups.MedPickups[20].X, 35);
  EXPECT_EQ(Pickups.MedPickups[20].Y, 55);
  EXPECT_EQ(Pickups.AmmoPickupCount, 20);
  // The table is longer than the 20 that may be laid; the entries behind them must stay empty.
  for (int i = 21; i <= PickupListSize; ++i) {
    EXPECT_FALSE(Pickups.MedPickups[i].Present);
    EXPECT_FALSE(Pickups.AmmoPickups[i].Present);
  }
  Draws.clear();
  Frame();
  EXPECT_EQ(DrawsOf("meds5"), 20);
  EXPECT_EQ(DrawsOf("ammo2"), 20);
}

TEST_F(ItemsTest, HealthKitsHealUpTo100AndTheLargeOneBeyond) {
  // Kit 30 gives 18 and kit 31 gives 35, both stopping at 100: 90 + 35 is cut from 125 to 100. Kit
  // 32 gives 100 without that stop, so 150 becomes 250. A kit that would give nothing stays on the
  // floor with no countdown and no sound.
  struct {
    int32_t code, health, after;
    bool taken;
    int32_t countdown;
  } cases[] = {
      {30, 50, 68, true, 600},    {31, 50, 85, true, 1200},   {31, 90, 100, true, 1200},
      {30, 99, 100, true, 600},   {30, 100, 100, false, 0},   {31, 120, 120, false, 0},
      {32, 100, 200, true, 3500}, {32, 150, 250, true, 3500}, {32, 1, 101, true, 3500},
  };
  for (auto c : cases) {
    ClearPickupLists();
    Lay(c.code);
    const MedPickup& m = Pickups.MedPickups[1];
    // Reach is measured from a point 8 below the kit's Y, and must be under 8 on each axis. This
    // corner, 7.9 away on both, is still inside; the loop at the end shows that 8.0 is not.
    Fighter(1, m.X + 7.9, m.Y + 8 - 7.9).Health = c.health;
    int sounds = Plays(c.code == 30 ? "med5" : c.code == 31 ? "med10" : "med12", [] { ItemsPass(); });
    EXPECT_EQ(Slots[1].Health, c.after) << c.code << " " << c.health;
    EXPECT_EQ(m.Present, !c.taken);
    EXPECT_EQ(m.Countdown, c.countdown);
    EXPECT_EQ(sounds, c.taken ? 1 : 0);
  }
  // Just out of reach on either axis.
  for (auto [dx, dy] : {std::pair{8.0, 0.0}, {-8.0, 0.0}, {0.0, 8.0}, {0.0, -8.0}}) {
    ClearPickupLists();
    Lay(31);
    Fighter(1, Pickups.MedPickups[1].X + dx, Pickups.MedPickups[1].Y + 8 + dy).Health = 50;
    ItemsPass();
    EXPECT_TRUE(Pickups.MedPickups[1].Present) << dx << "," << dy;
  }
}

TEST_F(ItemsTest, ExtraHealthWearsOffEvery23FramesDownTo100) {
  Lay(32);
  PlayerSlot& f = Fighter(1, Pickups.MedPickups[1].X, Pickups.MedPickups[1].Y + 8);
  ItemsPass();
  ASSERT_EQ(f.Health, 200);
  f.X = 400;
  Fighter(2, 500, 100).Health = 103;
  Slots[2].Alive = false;  // the dead keep their extra until it wears off
  // One point goes at every multiple of 23: frame 23 leaves 199, frame 46 leaves 198, and frame
  // 2300, the hundredth step, leaves 100. Frame 2400 shows that it stops there.
  struct {
    int32_t frame, health;
  } checks[] = {{22, 200}, {23, 199}, {45, 199}, {46, 198}, {2300, 100}, {2400, 100}};
  for (auto c : checks) {
    while (Match.FrameCounter < c.frame) Frame();
    EXPECT_EQ(f.Health, c.health) << c.frame;
  }
  EXPECT_EQ(Slots[2].Health, 100);
}

TEST_F(ItemsTest, ArmourIsSetNotAddedAndOnlyWhenItRaisesIt) {
  // Codes 33, 34 and 35 stand for 100, 150 and 200. The value replaces what is worn, so 120 with
  // code 34 becomes 150, not 270, and armour equal to the value or above it leaves the pickup
  // lying.
  struct {
    int32_t code, armour, after;
    bool taken;
  } cases[] = {
      {33, 0, 100, true},   {33, 99, 100, true},   {33, 100, 100, false}, {33, 180, 180, false},
      {34, 120, 150, true}, {34, 150, 150, false}, {35, 199, 200, true},  {35, 200, 200, false},
  };
  for (auto c : cases) {
    ClearPickupLists();
    Lay(c.code);
    Fighter(1, Pickups.ArmourPickups[1].X, Pickups.ArmourPickups[1].Y + 8).Armour = c.armour;
    int sounds = Plays("bpick", [] { ItemsPass(); });
    EXPECT_EQ(Slots[1].Armour, c.after) << c.code << " " << c.armour;
    EXPECT_EQ(Pickups.ArmourPickups[1].Present, !c.taken);
    EXPECT_EQ(Pickups.ArmourPickups[1].Countdown, c.taken ? 1500 : 0);
    EXPECT_EQ(sounds, c.taken ? 1 : 0);
  }
}

TEST_F(ItemsTest, AWeaponOwnedStaysOutOfHandButItsAmmunitionIsAdded) {
  struct {
    int32_t code;
    bool owned;
    int32_t kind, ammoAfter, inHandAfter;
  } cases[] = {
      {15, false, AmmoRounds, 53, SpinningGun},   {15, true, AmmoRounds, 53, DoubleShotgun},
      {11, false, AmmoCells, 53, OrbCannon},      {17, true, AmmoRockets, 8, DoubleShotgun},
      {13, false, AmmoShells, 13, DoubleShotgun},
  };
  for (auto c : cases) {
    ClearPickupLists();
    Lay(c.code);
    PlayerSlot& f = Fighter(1, Pickups.WeaponPickups[1].X, Pickups.WeaponPickups[1].Y + 8);
    f.Weapon = DoubleShotgun;
    f.HasWeapon[DoubleShotgun] = true;
    // Must follow the line above: should the pickup be the very weapon in hand, the case's own
    // answer about ownership has to win.
    f.HasWeapon[Pickups.WeaponPickups[1].Weapon] = c.owned;
    f.Ammo[c.kind] = 3;
    // A charge under way is dropped by any of these pickups, also when the weapon in hand stays
    // the same.
    f.Charge = 17;
    int sounds = Plays("wpick", [] { ItemsPass(); });
    EXPECT_EQ(f.Weapon, c.inHandAfter) << c.code << " " << c.owned;
    EXPECT_TRUE(f.HasWeapon[Pickups.WeaponPickups[1].Weapon]);
    EXPECT_EQ(f.Ammo[c.kind], c.ammoAfter) << c.code;
    EXPECT_EQ(f.Charge, 0);
    EXPECT_FALSE(Pickups.WeaponPickups[1].Present);
    EXPECT_EQ(Pickups.WeaponPickups[1].Countdown, 1200);
    EXPECT_EQ(sounds, 1);
  }
}

TEST_F(ItemsTest, TwoFightersOnOnePickupBothReceiveIt) {
  struct {
    int32_t code;
    const char* sound;
  } cases[] = {{31, "med10"}, {20, "tammo"}, {19, "wpick"}, {34, "bpick"}};
  for (auto c : cases) {
    ClearPickupLists();
    Lay(c.code);
    // The pickup's place in cell (10, 10) by kind, written out so that both fighters stand 3 to
    // either side of it, well in reach.
    int32_t x = c.code == 19 ? 98 : 105, y = c.code == 31 ? 100 : c.code == 20 ? 105 : c.code == 19 ? 100 : 104;
    PlayerSlot& a = Fighter(2, x - 3, y + 8);
    PlayerSlot& b = Fighter(5, x + 3, y + 8);
    a.Health = b.Health = 50;
    a.Ammo[AmmoSlugs] = 250;  // far above the cap: it is taken all the same
    int sounds = Plays(c.sound, [] { Frame(); });
    EXPECT_EQ(sounds, 2) << c.code;
    // Only the 250 slugs given beforehand may separate the two, so the sums match when both gained
    // the same.
    EXPECT_EQ(a.Health + a.Ammo[AmmoShells] + a.Ammo[AmmoSlugs] + a.Armour,
              b.Health + b.Ammo[AmmoShells] + b.Ammo[AmmoSlugs] + b.Armour + 250)
        << c.code;
    // Equal sums would also come out if neither had received anything; this rules that out.
    EXPECT_GT(b.Health + b.Ammo[AmmoShells] + b.Ammo[AmmoSlugs] + b.Armour, 50) << c.code;
  }
}

TEST_F(ItemsTest, TakenPickupsComeBackAfterTheirTime) {
  struct {
    int32_t code;
    int frames;
  } cases[] = {{30, 600}, {31, 1200}, {32, 3500}, {16, 1200}, {35, 1500}, {25, 1000}};
  for (auto c : cases) {
    ClearPickupLists();
    Lay(c.code);
    PlayerSlot& f = Fighter(1, 105, 110);
    f.Health = 10;
    // Puts the fighter 8 below the pickup's Y for its kind: 104 + 8 for armour, 105 + 8 for
    // ammunition, 100 + 8 for the weapon. The weapon's X is 98, so X = 105 is 7 away and still in
    // reach.
    f.Y = c.code >= 30 && c.code <= 32 ? Pickups.MedPickups[1].Y + 8 : c.code == 35 ? 112 : c.code == 25 ? 113 : 108;
    Frame();
    // Left alive on the spot, it could take the pickup again in the frame it returns, and the
    // pickup would never be seen present.
    f.Alive = false;
    bool (*present)() = [] {
      return Pickups.MedPickups[1].Present || Pickups.WeaponPickups[1].Present || Pickups.ArmourPickups[1].Present ||
             Pickups.AmmoPickups[1].Present;
    };
    ASSERT_FALSE(present()) << c.code;
    // One frame short of the time: 599 for a countdown of 600. The single Frame after it must
    // bring the pickup back.
    for (int i = 1; i < c.frames; ++i) Frame();
    EXPECT_FALSE(present()) << c.code;
    Frame();
    EXPECT_TRUE(present()) << c.code;
  }
}

TEST_F(ItemsTest, ArmourAndAmmunitionBobAndHiddenCellsHideButStillGive) {
  struct {
    int32_t phase;
    int armourY, ammoX, ammoY;
  } cases[] = {{15, 96, 104, 95}, {255, 91, 104, 90}, {47, 86, 100, 85}};
  for (auto c : cases) {
    ClearPickupLists();
    Lay(35);
    Lay(25);
    // The phase sets the height, so it is fixed by hand before the one frame drawn. The pass then
    // moves it on by one, which is why the last case, 47, reads 48 after the loop.
    Pickups.ArmourPickups[1].Phase = Pickups.AmmoPickups[1].Phase = c.phase;
    Draws.clear();
    Frame();
    // Armour comes first because ItemsPass runs before AmmoPickupsPass.
    ASSERT_EQ(Draws.size(), 2u);
    EXPECT_EQ(Draws[0].Name, "rbron");
    EXPECT_EQ(Draws[0].X, 98);
    EXPECT_EQ(Draws[0].Y, c.armourY) << c.phase;
    EXPECT_EQ(Draws[1].Name, "ammo6");
    EXPECT_EQ(Draws[1].X, c.ammoX) << c.phase;
    EXPECT_EQ(Draws[1].Y, c.ammoY) << c.phase;
  }
  EXPECT_EQ(Pickups.AmmoPickups[1].Phase, 48);
  // Out of sight: nothing is drawn, yet a fighter there still takes it; power-ups show anyway.
  ClearPickupLists();
  Lay(31);
  MapGrid(20, 20) = 41;
  RegisterPickup(41, 20, 20);
  VisibleCells[10][10] = false;
  Fighter(1, 105, 108).Health = 50;
  Draws.clear();
  Frame();
  EXPECT_EQ(DrawsOf("meds10"), 0);
  EXPECT_EQ(DrawsOf("quad"), 1);
  EXPECT_EQ(Slots[1].Health, 85);
}

TEST_F(ItemsTest, PowerUpsLastTheirTimeWarnOnceAndReturnAfterDeathOrExpiry) {
  for (bool quad : {true, false}) {
    ClearPowerUps();
    PowerUp& p = quad ? PowerUps.Quad : PowerUps.God;
    Lay(quad ? 41 : 42);
    // Both in reach: each takes it in turn, so the higher slot holds it.
    Fighter(2, 100, 100);
    // 9.9 from the point (105, 105) on both axes: a power-up reaches further than the 8 of the
    // other pickups.
    PlayerSlot& holder = Fighter(3, 114.9, 114.9);
    EXPECT_EQ(Plays("quadb", [] { ItemsPass(); }), quad ? 2 : 0);
    ASSERT_TRUE(p.Taken);
    EXPECT_EQ(p.Holder, 3);
    EXPECT_EQ(p.EffectTimer, 1000);
    // It still stands on the spot and would take the power-up when it returns after the holder's
    // death, further down.
    Slots[2].Alive = false;
    holder.X = 400;
    EXPECT_EQ(Plays("quade",
                    [] {
                      // The effect runs by passes, not by the frame counter, which stands still
                      // here. These 899 passes are silent; the 900th, with 100 left of 1000, gives
                      // the warning.
                      for (int i = 1; i < 900; ++i) ItemsPass();
                    }),
              0);
    EXPECT_EQ(Plays("quade", [] { ItemsPass(); }), quad ? 1 : 0) << "900 frames after the pickup";
    EXPECT_EQ(Plays("quade",
                    [] {
                      for (int i = 0; i < 200; ++i) ItemsPass();
                    }),
              0);
    // Pass 1000 used the last frame; pass 1001 ends it.
    EXPECT_FALSE(p.Taken);
    // Pass 1001 sets 4000, and passes 1002 to 1100 take off 99, leaving 3901. The 3900 passes
    // below bring that to 1, so the one after them ends it.
    EXPECT_EQ(p.Countdown, 4000 - 99);
    holder.X = p.X;
    holder.Y = p.Y + 5;
    for (int i = 0; i < 3900; ++i) ItemsPass();
    EXPECT_FALSE(p.Taken) << "hidden, it is never taken";
    Draws.clear();
    ItemsPass();
    EXPECT_TRUE(p.Taken) << "taken in the pass its countdown ends";

    // The holder dies: the next pass frees it, and it shows again 3000 frames later.
    holder.Alive = false;
    holder.Health = 0;
    ItemsPass();
    EXPECT_FALSE(p.Taken);
    EXPECT_FALSE(HoldsPowerUp(p, 3));
    EXPECT_EQ(p.Countdown, 3000);
    Draws.clear();
    // The last of these passes ends the countdown but draws nothing yet: the picture comes one
    // pass later, although a fighter in reach can take the power-up in the ending pass itself.
    for (int i = 0; i < 3000; ++i) ItemsPass();
    EXPECT_EQ(DrawsOf(quad ? "quad" : "god"), 0);
    ItemsPass();
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_EQ(Draws[0].X, p.X - 7);
    EXPECT_EQ(Draws[0].Y, p.Y - 7);
  }
}

TEST_F(ItemsTest, TheOrbSwellsAndShrinksOnEvenFrames) {
  Lay(41);
  // Frame 1 still shows the picture before the first step; 17 wraps to 1.
  const int want[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0, 0, 0, 1};
  Match.FrameCounter = 1;
  // The step n runs from 1 to 16 and moves on even frames. Up to 8 the picture is n - 1, from 9 on
  // it is 16 - n: frame 16 is step 8 and shows 7, frame 18 is step 9 and shows 7 again, frame 20
  // shows 6.
  for (int w : want) {
    Draws.clear();
    ItemsPass();
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_EQ(Draws[0].Frame, w) << Match.FrameCounter;
    Match.FrameCounter += 1;
  }
}

TEST_F(ItemsTest, AurasGlowAroundTheHolderInTheirColoursAndFadeWhenItIsGone) {
  for (bool quad : {true, false}) {
    ClearPowerUps();
    Lay(quad ? 41 : 42);
    PlayerSlot& f = Fighter(4, 105, 105);
    ItemsPass();
    f.X = 300;
    f.Y = 200;
    DXDraw1.Back.Fill(0);
    ItemsPass();
    PowerUpAuras();
    const AuraParticle* aura = quad ? PowerUps.QuadAura : PowerUps.GodAura;
    int glowing = 0;
    for (int i = 0; i < AuraParticles; ++i) {
      const AuraParticle& a = aura[i];
      // Particles at 100 or below are not painted, so no pixel can be expected of them.
      if (a.Life <= 100) continue;
      ++glowing;
      // Started around the fighter, at the pickup or now, and drifted at most a pixel since.
      bool nearNow = a.X >= 290 && a.X < 310 && a.Y > 180 && a.Y <= 201;
      bool nearPickup = a.X >= 95 && a.X < 115 && a.Y > 85 && a.Y <= 106;
      EXPECT_TRUE(nearNow || nearPickup) << a.X << "," << a.Y;
      // A later particle on the same pixel paints over an earlier one.
      const AuraParticle* top = &a;
      for (int j = i + 1; j < AuraParticles; ++j)
        if (aura[j].Life > 100 && aura[j].X == a.X && aura[j].Y == a.Y) top = &aura[j];
      // A life of 200 gives (100, 100, 200), a pale blue, for the quad and (200, 200, 0), yellow,
      // for the god; both darken as the life runs down.
      uint16_t want = quad ? Rgb565(top->Life / 2, top->Life / 2, top->Life) : Rgb565(top->Life, top->Life, 0);
      EXPECT_EQ(DXDraw1.Back.GetPixel(a.X, a.Y), want);
    }
    // Without this the loop would pass with no particle glowing at all.
    EXPECT_GT(glowing, 10);
    f.Alive = false;
    // The first pass frees the power-up, so no new particles start, and the rest let the old ones
    // sink to 100 or below.
    for (int i = 0; i < 200; ++i) ItemsPass();
    DXDraw1.Back.Fill(0);
    PowerUpAuras();
    for (int i = 0; i < AuraParticles; ++i) EXPECT_LE(aura[i].Life, 100);
    for (uint16_t px : DXDraw1.Back.Data()) ASSERT_EQ(px, 0);
  }
}

TEST_F(ItemsTest, AMatchStartHidesThePowerUpsAndTheDumpListsTheItems) {
  Lay(30, 4, 9);
  Lay(41);
  Fighter(1, 105, 105);
  ItemsPass();
  ASSERT_TRUE(PowerUps.Quad.Taken);
  std::string dump = DumpStateJson();
  // The list is written in its own order: the kit from cell (4, 9) at (45, 95), then the first
  // empty entry with amount 0.
  EXPECT_NE(dump.find("\"med\": [{\"amount\": 5, \"cellx\": 4, \"celly\": 9, \"countdown\": 0, \"x\": 45, \"y\": 95, "
                      "\"present\": true}, {\"amount\": 0"),
            std::string::npos);
  // A taken power-up still counts as present, unlike the other pickups, whose Present goes false
  // when they are taken.
  EXPECT_NE(dump.find("\"x\": 105, \"y\": 100, \"taken\": true, \"present\": true, "
                      "\"countdown\": 0, \"effecttimer\": 1000, \"holder\": 1}"),
            std::string::npos);
  EXPECT_NE(dump.find("\"god\": {\"animframe\": 0, \"x\": 0"), std::string::npos);
  Mode = MatchMode::FrontEnd;
  ResetMatch(1, 0);
  EXPECT_FALSE(PowerUps.Quad.Present || PowerUps.Quad.Taken || PowerUps.God.Present);
  // The values are joined with OR, so the result is 0 only if all four are 0.
  EXPECT_EQ(PowerUps.Quad.Countdown | PowerUps.Quad.EffectTimer | PowerUps.Quad.Holder | PowerUps.Quad.AnimFrame, 0);
  // Particles have their own lives apart from the power-up, so they too must be wiped, or the last
  // match's glow would show in the new one.
  for (const AuraParticle& a : PowerUps.QuadAura) EXPECT_EQ(a.Life, 0);
}
