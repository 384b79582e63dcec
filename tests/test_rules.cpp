// Match rules: flags and bases, control points, altars and markers, and the limits they meet.
#include "actors/fighter_draw.h"
#include "actors/movement.h"
#include "arena_fixture.h"
#include "core/random.h"
#include "core/vocabulary.h"
#include "replay/archive.h"
#include "replay/inspect.h"
#include "rules/control_points.h"
#include "rules/flags.h"
#include "rules/game_types.h"
#include "rules/limits.h"
#include "rules/map_objects.h"
#include "shell/local_start.h"
#include "shell/menu_action.h"
#include "world/background.h"

namespace {
// Drives the match rules frame by frame on global state (Slots, Flags, Match, ControlPointSet) and
// checks owners, scores and recorded draws. The fixture wipes that state before each test, and
// table-driven tests call Fresh again for each case. A typical case places bases or points, stands
// fighters on them by pixel position, runs one update pass and reads the globals back. Map cells
// are ten pixels wide, so column 10 is x 100. The last test needs no arena: it checks the tables
// that link names, menu codes and game types.
class RulesTest : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    Fresh();
  }
  // Between the cases of a table: no fighters, flags or points, nothing drawn.
  void Fresh() {
    // Game type, limits, MatchOver and slot kinds are not reset here, so a case that depends on
    // one has to set it itself.
    for (PlayerSlot& s : Slots) s = PlayerSlot{};
    Draws.clear();
    Match.TeamScore[1] = Match.TeamScore[2] = 0;
    Match.FrameCounter = 0;
    for (FlagRecord& f : Flags) f = FlagRecord{};
    ClearControlPoints();
    std::fill(std::begin(DrawnFlag), std::end(DrawnFlag), false);
  }
  // Match is global and outlives the test, so a game type or frag limit left behind would reach
  // the next one.
  void TearDown() override {
    Match.GameType = GameDeathMatch;
    Match.FragLimit = Match.TimeLimit = 0;
    Match.MatchOver = false;
    ArenaTest::TearDown();
  }
  // Green's base at cell (10, 20), Red's at (50, 20): a fighter standing on a base touches it.
  static void TwoBases() {
    Match.GameType = GameCaptureTheFlag;
    SetFlagBase(1, 10, 20);
    SetFlagBase(2, 50, 20);
    // Has to follow both SetFlagBase calls: it sends each flag to the base recorded for it.
    ReturnFlags();
  }
  // The default y of 200 is row 20, the row of both bases, so x alone decides which base a fighter
  // touches.
  static PlayerSlot& TeamFighter(int slot, int team, double x, double y = 200) {
    PlayerSlot& s = Fighter(slot, x, y);
    s.Team = static_cast<uint8_t>(team);
    return s;
  }
  // The ownership and scoring pass, `frames` times.
  static void PointFrames(int frames) {
    for (int i = 0; i < frames; ++i) UpdateControlPoints();
  }
};
}  // namespace

TEST_F(RulesTest, FlagsAreTakenOnlyByEnemies) {
  struct Case {
    const char* what;
    int greenTeam, redTeam;  // teams of slots 2 and 5, both on the Green flag
    int carrier;
  } cases[] = {
      {"a fighter leaves his own flag alone", 1, 1, 0},
      {"an enemy takes it", 1, 2, 5},
      {"two enemies at once: the lower slot", 2, 2, 2},
      {"a team outside the two still counts as an enemy", 7, 1, 2},
  };
  for (const Case& c : cases) {
    Fresh();
    TwoBases();
    // The Green flag is at (100, 200). Both fighters are a few pixels off it, slot 2 at (104, 200)
    // and slot 5 at (96, 190), so both are in reach and only team and slot order decide.
    TeamFighter(2, c.greenTeam, 104);
    TeamFighter(5, c.redTeam, 96, 190);
    UpdateFlags();
    EXPECT_EQ(Flags[1].Carrier, c.carrier) << c.what;
    // Nobody is near x 500, so Red's flag must stay without a carrier; 0 means none, as fighter
    // slots start at 1.
    EXPECT_EQ(Flags[2].Carrier, 0) << c.what;
  }
}

TEST_F(RulesTest, CaptureNeedsTheOwnFlagHome) {
  TwoBases();
  // x 500 is column 50, Red's base.
  PlayerSlot& green = TeamFighter(1, 1, 500);
  TeamFighter(2, 2, 100);  // Red takes the Green flag ...
  UpdateFlags();           // ... while Green takes the Red one
  ASSERT_EQ(Flags[1].Carrier, 2);
  ASSERT_EQ(Flags[2].Carrier, 1);
  green.X = 100;  // home with Red's flag, but Green's is away
  // Moves Red's carrier to x 300, between the bases, so that he touches neither.
  Slots[2].X = 300;
  UpdateFlags();
  EXPECT_EQ(Flags[2].Carrier, 1);
  EXPECT_EQ(green.Frags, 0);

  Slots[2].Alive = false;  // its carrier dies: Green's flag is home in the same frame
  // A lit sparkle planted by hand shows that the return also clears the flag's particles.
  Flags[1].Particles[7].Brightness = 200;
  ReturnFlags();
  EXPECT_EQ(Flags[1].Carrier, 0);
  EXPECT_EQ(Flags[1].Particles[7].Brightness, 0);
  EXPECT_EQ(Flags[1].Column, 10);
  // A capture is worth 10 frags to the carrier: 15 + 10 = 25 steps over the limit of 20 without
  // ever equalling it, so a limit check that tested for equality would miss it.
  green.Frags = 15;
  Match.FragLimit = 20;
  UpdateFlags();
  EXPECT_EQ(Flags[2].Carrier, 0);
  EXPECT_EQ(green.Frags, 25);
  EXPECT_EQ(Match.TeamScore[1], 1);
  EXPECT_EQ(Match.TeamScore[2], 0);
  CheckLimits();
  EXPECT_TRUE(Match.MatchOver) << "a capture that jumps past the frag limit ends the match";
}

TEST_F(RulesTest, CarriedFlagShowsOnlyOnADrawnFighterOnHisFeet) {
  struct Case {
    int pose, facing;
    bool drawn;
    int frame;  // -1: not drawn
  } cases[] = {{PoseStanding, 1, true, 2},
               {PoseWalking, -1, true, 3},
               {PoseRolling, 1, true, -1},
               {PoseLanding, 1, true, -1},
               {PoseStanding, 1, false, -1}};
  for (const Case& c : cases) {
    Fresh();
    TwoBases();
    PlayerSlot& s = TeamFighter(4, 1, 300);
    s.Pose = c.pose;
    s.Facing = c.facing;
    // The carrier is set directly, so only the drawing is under test and no base has to be
    // touched.
    Flags[2].Carrier = 4;
    DrawnFlag[4] = c.drawn;
    DrawCarriedFlags();
    ASSERT_EQ(DrawsOf("flag_nes"), c.frame < 0 ? 0 : 1) << "pose " << c.pose;
    if (c.frame >= 0) {
      EXPECT_EQ(Draws[0].Frame, c.frame);
      // The flag shifts against the facing: x 283 when Facing is 1, 297 when it is -1.
      EXPECT_EQ(Draws[0].X, 290 - 7 * c.facing);
      EXPECT_EQ(Draws[0].Y, 172);
    }
  }
}

// The random stream must not depend on what is on screen. Both passes start from the same seed, so
// equal end states mean the sparkles drew equally often from it whether the carrier was seen or
// hidden.
TEST_F(RulesTest, SparklesDrawTheSameNumbersWhetherTheCarrierIsSeenOrNot) {
  uint64_t after[2];
  for (int seen = 0; seen < 2; ++seen) {
    Fresh();
    TwoBases();
    TeamFighter(3, 1, 300);
    Flags[2].Carrier = 3;
    DrawnFlag[3] = seen != 0;
    RandSeed(99);
    for (int i = 0; i < 40; ++i) UpdateFlagSparkles();
    after[seen] = RandState();
    bool lit = false;
    for (const FlagSparkle& p : Flags[2].Particles) lit = lit || p.Brightness > 0;
    // Without a lit sparkle the two states could match merely because nothing had been drawn from
    // the stream.
    EXPECT_TRUE(lit);
  }
  EXPECT_EQ(after[0], after[1]);
}

TEST_F(RulesTest, ControlPointScoresForItsLastToucherWhileNobodyStandsOnIt) {
  Match.GameType = GamePoints;
  AddControlPoint(20, 30);
  PlayerSlot& green = TeamFighter(1, 1, 205, 300);
  PointFrames(50);
  EXPECT_EQ(ControlPointSet.ControlPoints[1].Owner, 1);
  EXPECT_EQ(Match.TeamScore[1], 0) << "a fighter on the pad keeps it from scoring";
  green.Alive = false;
  PointFrames(50);
  EXPECT_EQ(Match.TeamScore[1], 0) << "so does one lying dead on it";
  green.X = 400;  // the frame it was last touched counts as the first of the 165
  // The last touched frame plus these 163 make 164, one short of the 165 a point needs.
  PointFrames(163);
  EXPECT_EQ(Match.TeamScore[1], 0);
  PointFrames(1);
  EXPECT_EQ(Match.TeamScore[1], 1);
  // No touched frame counts towards this round, so it takes the full 165.
  PointFrames(165);
  EXPECT_EQ(Match.TeamScore[1], 2);
  // Leaves Green 100 frames into a third point; Red's touch throws that progress away, and Green
  // stays at 2.
  PointFrames(100);
  PlayerSlot& red = TeamFighter(2, 2, 195, 290);
  PointFrames(1);
  red.X = 400;
  PointFrames(163);
  EXPECT_EQ(Match.TeamScore[2], 0) << "Red starts again from nothing";
  PointFrames(1);
  EXPECT_EQ(Match.TeamScore[2], 1);
  EXPECT_EQ(Match.TeamScore[1], 2);
}

TEST_F(RulesTest, ControlPointOfATeamPastRedScoresNothingAndShowsNeutral) {
  Match.GameType = GamePoints;
  AddControlPoint(20, 30);
  PlayerSlot& s = TeamFighter(6, 9, 200, 300);
  PointFrames(1);
  s.X = 400;
  // 400 frames would be enough for two points (2 x 165 = 330) if team 9 could score.
  PointFrames(400);
  EXPECT_EQ(ControlPointSet.ControlPoints[1].Owner, 9);
  EXPECT_EQ(Match.TeamScore[1] + Match.TeamScore[2], 0);
  DrawControlPoints();
  ASSERT_EQ(DrawsOf("takep"), 1);
  EXPECT_LT(Draws[0].Frame, 5);
}

TEST_F(RulesTest, MapScanFindsBasesAndAtMostTenPointsInColumnOrder) {
  // i % 6 gives columns 5 to 10 and i / 6 rows 10 and 11. Taken column by column, the tenth pad is
  // (9, 11), and the two in column 10 are dropped.
  for (int i = 0; i < 12; ++i) MapGrid(5 + i % 6, 10 + i / 6) = 45;  // 12 pads, two rows
  MapGrid(3, 40) = 43;
  MapGrid(60, 41) = 44;
  // The scan hands up all it found; the rules keep at most ten points.
  const MapObjects found = BuildBackground();
  EXPECT_EQ(found.ControlPoints.size(), 12u);
  // Stops the test here on a wrong count, since the next checks index both entries.
  ASSERT_EQ(found.FlagBases.size(), 2u);
  EXPECT_EQ(found.FlagBases[0].Team, 1);
  EXPECT_EQ(found.FlagBases[1].Team, 2);
  TakeMapObjects(found);
  ASSERT_EQ(ControlPointSet.ControlPointCount, MaxControlPoints);
  EXPECT_EQ(ControlPointSet.ControlPoints[1].Column, 5);
  EXPECT_EQ(ControlPointSet.ControlPoints[1].Row, 10);
  EXPECT_EQ(ControlPointSet.ControlPoints[2].Column, 5);
  EXPECT_EQ(ControlPointSet.ControlPoints[2].Row, 11);
  EXPECT_EQ(ControlPointSet.ControlPoints[10].Column, 9);
  EXPECT_EQ(ControlPointSet.ControlPoints[10].Row, 11);
  EXPECT_EQ(Flags[1].BaseColumn, 3);
  EXPECT_EQ(Flags[2].BaseRow, 41);
  ClearMapGrid();
  TakeMapObjects(BuildBackground());
  EXPECT_EQ(ControlPointSet.ControlPointCount, 0) << "the next map starts an empty list";
  EXPECT_EQ(Flags[1].BaseColumn, 0);
}

TEST_F(RulesTest, EachGameTypeDrawsItsOwnObjects) {
  struct Case {
    int gameType;
    int flags, pads, altars;
  } cases[] = {
      {GameDeathMatch, 0, 0, 0}, {GameCaptureTheFlag, 2, 2, 0}, {GamePoints, 0, 3, 0}, {GameHeads, 0, 2, 2}, {GameTeam, 0, 0, 0}};
  for (const Case& c : cases) {
    Fresh();
    SetFlagBase(1, 10, 20);
    SetFlagBase(2, 50, 20);
    // Three points against two bases keep the sources apart: a count of 3 pads follows the points,
    // a count of 2 the bases. Fresh empties the list first, so the points don't pile up from case
    // to case.
    for (int i = 0; i < 3; ++i) AddControlPoint(20 + i, 30);
    Match.GameType = c.gameType;
    // The animation frames depend on the counter, so it is pinned for the frame checks below.
    Match.FrameCounter = 13;
    GameTypeObjects();
    EXPECT_EQ(DrawsOf("flags"), c.flags) << "type " << c.gameType;
    EXPECT_EQ(DrawsOf("takep"), c.pads) << "type " << c.gameType;
    EXPECT_EQ(DrawsOf("altars"), c.altars) << "type " << c.gameType;
    for (const DrawRecord& d : Draws) {
      if (d.Name == "flags") {
        EXPECT_TRUE(d.Frame == 2 || d.Frame == 1 + 8) << d.Frame;  // 13 and 17 mod 16
      } else if (d.Name == "altars") {
        EXPECT_TRUE(d.Frame == 2 || d.Frame == 2 + 8) << d.Frame;
        EXPECT_EQ(d.Y, 187);
      }
    }
  }
}

TEST_F(RulesTest, HumanMarkerTrailsFourFramesBehind) {
  PlayerSlot& human = Fighter(1, 100, 200);
  PlayerSlot& bot = Fighter(2, 300, 200);
  Match.SlotKind[1] = SlotHuman;
  Match.SlotKind[2] = SlotComputer;
  // Fills the trail with a recognisable x, so the first four frames show old entries and not the
  // human's present place.
  for (auto& m : human.MarkerTrail) m[0] = -100;
  for (int f = 0; f < 6; ++f) {
    Draws.clear();
    DrawHumanMarkers();
    ASSERT_EQ(DrawsOf("team1"), 1) << "only over the human";
    // At frame 4 the human is at 104, yet the marker is at 96, four pixels left of the 100 he had
    // at frame 0.
    EXPECT_EQ(Draws[0].X, f < 4 ? -100 : 96 + (f - 4)) << "frame " << f;
    human.X += 1;
    bot.X += 1;
  }
  // Fresh does not reset slot kinds, so they are put back here.
  Match.SlotKind[1] = Match.SlotKind[2] = SlotEmpty;
}

// One row per game type: its names reach it from the command line, the set-up screen's rows and
// the archive, and the menu codes and names stay the ones replays and scripts have always used.
TEST(GameTypeTable, EveryNameAndSetupRowReachesItsOwnGameType) {
  // Codes and names are spelled out as literals, so renumbering or renaming an entry fails here.
  struct {
    const char* mode;
    int code, type;
    const char* name;
  } fixed[] = {{"dm", 100, GameDeathMatch, "DeathMatch"},
               {"team", 101, GameTeam, "Team Game"},
               {"rail", 102, GameRailArena, "Rail Arena"},
               {"ctf", 103, GameCaptureTheFlag, "Capture the flag"},
               {"rocket", 104, GameRocketArena, "Rocket Arena"},
               {"points", 105, GamePoints, "Points"},
               {"heads", 106, GameHeads, "Heads"}};
  for (const auto& f : fixed) {
    EXPECT_EQ(LocalStartCode(f.mode), f.code) << f.mode;
    EXPECT_EQ(GameTypeOfAction(f.code), f.type) << f.mode;
    EXPECT_STREQ(GameShortName(f.type), f.mode);
    EXPECT_STREQ(GameTypeName(f.type), f.name);
  }
  // The one no menu starts has names but no start.
  EXPECT_STREQ(GameShortName(GameRailNoItems), "railonly");
  EXPECT_STREQ(GameTypeName(GameRailNoItems), "Rail Arena, no items");
  EXPECT_EQ(LocalStartCode("railonly"), NoLocalStart);
  // One below the range, the first past its end and one far beyond: each gets the fallback names.
  for (int bad : {-1, GameTypeCount, 200}) {
    EXPECT_STREQ(GameTypeName(bad), "unknown");
    EXPECT_STREQ(GameShortName(bad), "game");
  }
  // A code just past the last start action falls back to DeathMatch.
  EXPECT_EQ(GameTypeOfAction(MenuStartLast + 1), GameDeathMatch);
}
