#include <gtest/gtest.h>

#include <vector>

#include "actors/slots.h"
#include "core/components.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "game_fixture.h"
#include "platform/key_codes.h"
#include "rules/score_panel.h"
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

TEST_F(PanelDrawing, LinesSitByTheNumberOfFightersAndMinusSignsAreSkipped) {
  Match.HumanCount = 1;
  Match.ComputerCount = 2;
  for (int s = 1; s <= 3; ++s) Match.SlotKind[s] = s == 1 ? SlotHuman : SlotComputer;
  Slots[1].Frags = 4, Slots[2].Frags = -3, Slots[3].Frags = 7;
  PlayerNames[2] = "bot";
  PanelPos = 20, PanelDir = 0, PanelHold = 0;
  DXImageList1.Trace = &Draws;
  UpdateScorePanel();
  DXImageList1.Trace = nullptr;
  EXPECT_EQ(RowAt(260), 85) << "Team Frags:";
  EXPECT_EQ(RowAt(270), 100) << "Green:";
  EXPECT_EQ(RowAt(280), 115) << "Red:";
  // Third in rank is slot 2 with -3: only the digit is drawn, at the right edge of its line.
  std::vector<DrawRecord> third;
  for (const DrawRecord& d : Draws)
    if (d.Y + 15 == 15 * 3 + 21 && d.X >= 340) third.push_back(d);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0].X, 395);
  EXPECT_EQ(third[0].Frame, 26 + 3);
}

TEST_F(PanelDrawing, TheKeyCannotFoldTheEndOfMatchPanel) {
  Match.MatchOver = true;
  Tick(3);
  KeyDown[VkTilde] = true;
  DXImageList1.Trace = &Draws;
  Tick(3);
  DXImageList1.Trace = nullptr;
  std::vector<int> frags;  // the F of "Frags:" in each frame
  for (const DrawRecord& d : Draws)
    if (d.Name == "font1" && d.X == 279) frags.push_back(d.Y + 15);
  ASSERT_EQ(frags.size(), 3u);
  for (int y : frags) EXPECT_EQ(y, 17) << "fully open";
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
