#include <gtest/gtest.h>

#include <vector>

#include "actors/kill_log.h"
#include "actors/slots.h"
#include "actors/weapon_tables.h"
#include "core/components.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "game_fixture.h"
#include "platform/key_codes.h"
#include "rules/score_panel.h"
#include "shell/bitmap_text.h"
#include "shell/passes.h"

namespace {

struct PanelMotion : ::testing::Test {
  void SetUp() override { PanelPos = PanelDir = PanelHold = 0; }
  // Frames until the panel's position first equals `pos`, at most `limit`.
  int FramesUntil(int pos, int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
      MoveScorePanel();
      if (PanelPos == pos) return i;
    }
    return -1;
  }
};

}  // namespace

TEST_F(PanelMotion, OpensInTwentyStaysAHundredFortyNineAndFoldsInTwenty) {
  ToggleScorePanel();
  EXPECT_EQ(FramesUntil(20), 20);
  int open = 1;  // the frame it arrived
  while (MoveScorePanel(), PanelPos == 20) ++open;
  EXPECT_EQ(open, 149);
  EXPECT_EQ(FramesUntil(0), 19) << "the first folding step was the frame that ended the hold";
  EXPECT_EQ(PanelDir, 0);
  for (int i = 0; i < 300; ++i) MoveScorePanel();
  EXPECT_EQ(PanelPos, 0) << "folded stays folded";
}

TEST_F(PanelMotion, TheKeyReversesOnlyFromTheEnds) {
  ToggleScorePanel();
  FramesUntil(10);
  ToggleScorePanel();  // moving: nothing
  EXPECT_EQ(FramesUntil(20), 10);
  ToggleScorePanel();  // open: folds at once
  EXPECT_EQ(FramesUntil(0), 20);
}

TEST_F(PanelMotion, AnOverMatchHoldsItOpenWhateverTheKeyDoes) {
  for (int i = 0; i < 500; ++i) {
    HoldScorePanelOpen();
    if (i % 7 == 0) ToggleScorePanel();
    MoveScorePanel();
    HoldScorePanelOpen();
    ASSERT_EQ(PanelPos, 20) << "frame " << i;
  }
}

class PanelDrawing : public GameTest {
 protected:
  // The panel belongs to a match on show; the menus cover the replay behind them.
  void SetUp() override {
    GameTest::SetUp();
    Mode = MatchMode::Local;
  }
  std::vector<DrawRecord> Draws;
  // y of the first glyph of each style-row drawn with font1 at column x.
  int RowAt(int x) const {
    for (const DrawRecord& d : Draws)
      if (d.X == x) return d.Y + 15;
    return -1;
  }
};

// A team game lists each team under its total, best first within it; DeathMatch lists the
// fighters alone, with no team line. Deaths are counted as they happen.
TEST_F(PanelDrawing, TeamsAreSectionsUnderTheirTotalsAndDeathMatchHasNone) {
  Match.HumanCount = 1;
  Match.ComputerCount = 3;
  for (int s = 1; s <= 4; ++s) {
    Match.SlotKind[s] = s == 1 ? SlotHuman : SlotComputer;
    Slots[s].Team = static_cast<uint8_t>(s % 2 == 0 ? 1 : 2);
  }
  Slots[1].Frags = 4, Slots[2].Frags = -3, Slots[3].Frags = 7, Slots[4].Frags = 2;
  auto rows = [] {
    std::vector<std::vector<int32_t>> out;
    for (const ScoreLine& l : ScoreLines()) out.push_back({l.Slot, l.Team});
    return out;
  };
  Match.GameType = GameTeam;
  EXPECT_EQ(rows(), (std::vector<std::vector<int32_t>>{{0, 1}, {4, 0}, {2, 0}, {0, 2}, {3, 0}, {1, 0}}));
  Match.GameType = GameDeathMatch;
  EXPECT_EQ(rows(), (std::vector<std::vector<int32_t>>{{3, 0}, {1, 0}, {4, 0}, {2, 0}}));

  Match.TeamScore[1] = 5;
  PlayerNames[2] = "bot";
  KillLog.Deaths[2] = 6;
  PanelPos = 20, PanelDir = 0, PanelHold = 0;
  for (int32_t type : {GameDeathMatch, GameTeam}) {
    Match.GameType = type;
    Draws.clear();
    DXImageList1.Trace = &Draws;
    UpdateScorePanel();
    DXImageList1.Trace = nullptr;
    bool green = false;
    for (const DrawRecord& d : Draws) green = green || (d.Name == "font1" && d.Frame == 14 && d.X < 230);
    EXPECT_EQ(green, type == GameTeam) << "the G of Green";
  }
  // Slot 2 is Green's second: "-3" shows its minus sign (the font's underscore raised to the
  // middle of the line, right before the digit) and its 6 deaths.
  const int32_t rowY = 38 + 4 + 16 * 2;  // under the Green heading: slot 4, then slot 2
  std::vector<DrawRecord> second;
  for (const DrawRecord& d : Draws)
    if ((d.Y + 15 == rowY || d.Y + 15 == rowY - 7) && d.X >= 230) second.push_back(d);
  ASSERT_EQ(second.size(), 3u) << "minus, frags and deaths";
  EXPECT_EQ(second[0].Frame, 36) << "the underscore";
  EXPECT_EQ(second[0].Y + 15, rowY - 7) << "raised";
  EXPECT_EQ(second[0].X + 11, second[1].X) << "right before the digit";
  EXPECT_EQ(second[1].Frame, 26 + 3);
  EXPECT_EQ(second[1].X + 11, 320) << "the number still ends at the column";
  EXPECT_EQ(second[2].Frame, 26 + 6);
}

TEST_F(PanelDrawing, TheKeyCannotFoldTheEndOfMatchPanel) {
  Match.MatchOver = true;
  Tick(3);
  KeyDown[VkTilde] = true;
  DXImageList1.Trace = &Draws;
  Tick(3);
  DXImageList1.Trace = nullptr;
  std::vector<int> frags;  // the F of the "Frags" heading in each frame
  for (const DrawRecord& d : Draws)
    if (d.Name == "font1" && d.X == 320 - TextWidth("Frags")) frags.push_back(d.Y + 15);
  ASSERT_EQ(frags.size(), 3u);
  for (int y : frags) EXPECT_EQ(y, 20) << "fully open";
}

TEST_F(PanelDrawing, NeverOverAMenuScreen) {
  for (MatchMode m : {MatchMode::FrontEnd, MatchMode::FrontEndReplay}) {
    Mode = m;
    HoldScorePanelOpen();
    DXImageList1.Trace = &Draws;
    UpdateScorePanel();
    DXImageList1.Trace = nullptr;
    EXPECT_EQ(Draws.size(), 0u);
  }
}

// When the match is over each fighter's line adds how many of its shots hit and the weapons its
// kills came from, most first.
TEST_F(PanelDrawing, TheEndOfMatchPanelShowsAimAndKillsByWeapon) {
  Match.GameType = GameDeathMatch;
  Match.HumanCount = 0;
  Match.ComputerCount = 1;
  Match.SlotKind[1] = SlotComputer;
  Slots[1].Shots = 8, Slots[1].Hits = 6;
  Slots[1].KillsBy[RailGun] = 2, Slots[1].KillsBy[Shotgun] = 5, Slots[1].KillsBy[BoltPistol] = 1;
  PanelPos = 20, PanelDir = 0, PanelHold = 0;
  for (bool over : {false, true}) {
    Match.MatchOver = over;
    Draws.clear();
    DXImageList1.Trace = &Draws;
    UpdateScorePanel();
    DXImageList1.Trace = nullptr;
    std::vector<int32_t> weapons;
    for (const DrawRecord& d : Draws)
      if (d.Name == "weaps") weapons.push_back(d.Frame);
    EXPECT_EQ(weapons, over ? (std::vector<int32_t>{Shotgun, RailGun, BoltPistol}) : std::vector<int32_t>{});
    // 75 of each hundred shots hit: the 7 and the 5 end at the column.
    int sevens = 0;
    for (const DrawRecord& d : Draws) sevens += d.Name == "font2" && d.Frame == 26 + 7 && d.X + 22 == 480;
    EXPECT_EQ(sevens, over ? 1 : 0);
  }
}
