/*
 * Drives the front end and the match end screen through simulated input and checks the state that
 * results. A test puts the menu globals where it wants them, sends mouse or key input through the
 * fixture's Click and Tick or through the form's key handlers, then reads the same globals, the
 * replay folder, the drawn pixels or the mixer. Screen, row, slide, pointer and key table are
 * shared state, so a step often depends on what the one before it left behind, and loops reset
 * what a case has changed. Tests on the end screen build on a small derived fixture that plays
 * three frames and then declares the match over. Tests that touch sound or volumes put them back
 * before they finish.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actors/slots.h"
#include "core/components.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "game_fixture.h"
#include "menu_fixture.h"
#include "platform/key_codes.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "shell/bitmap_text.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/replay_viewer.h"
#include "shell/music.h"
#include "shell/mute_sign.h"
#include "shell/settings.h"
#include "world/map_format.h"
#include "world/map_list.h"

namespace {
// A file that cannot be opened gives an empty vector rather than an error, because the iterator is
// then at its end from the start. Check the size before indexing the result.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // The stream buffer iterator takes raw bytes, so bytes that look like white space are kept. The
  // empty braces become the end iterator.
  return {std::istreambuf_iterator<char>(f), {}};
}

}  // namespace

// The last six cases expect screen 1, which means the click did nothing. For the first button they
// fix the live area at x 196 to 444 and y 126 to 174: one pixel further on any side misses.
TEST_F(MenuTest, MainMenuButtonsAnswerInsideTheirEdgesOnly) {
  struct {
    int x, y, screen;
  } cases[] = {{320, 150, 2}, {320, 200, 3}, {320, 250, 4}, {320, 300, 5}, {196, 126, 2},
               {444, 174, 2}, {195, 150, 1}, {445, 150, 1}, {320, 125, 1}, {320, 175, 1} /* between two buttons */,
               {320, 400, 1}};
  for (auto c : cases) {
    // A hit leaves the menu on another screen, so each case has to start again from a settled main
    // menu.
    MenuScreen = 1;
    MenuSlide = 0;
    Click(c.x, c.y);
    EXPECT_EQ(MenuScreen, c.screen) << c.x << "," << c.y;
  }
  MenuScreen = 1;
  Click(320, 350);
  EXPECT_TRUE(KeyDown[VkQuitRequest]) << "Quit asks the next frame to close";
  // The key table outlives this check, so the request is taken back by hand.
  KeyDown[VkQuitRequest] = false;
}

TEST_F(MenuTest, LeavingTheMainMenuArrivesAtItsScreen) {
  MenuScreen = 1;
  MenuSlide = 0;
  Click(320, 250);
  EXPECT_EQ(MenuScreen, 4);
  // Screen 4 is only the leaving stage. Within these 45 frames it turns into screen 14, which
  // starts with its slide at 90.
  Tick(45);
  EXPECT_EQ(MenuScreen, 14);
  EXPECT_EQ(MenuSlide, 90);
}

TEST_F(MenuTest, SetupClicksChangeTheirChoices) {
  OnSetupRow(2);
  Click(300, 90);
  EXPECT_EQ(MenuRow, 0);
  Click(300, 266);
  EXPECT_EQ(MenuRow, 6);
  EXPECT_EQ(MenuSubSlide, 58) << "60, then the first slide step";
  Click(300, 300);
  EXPECT_EQ(MenuRow, 6) << "below the rows";

  // The row change above left a slide under way at 58. Setting it to 0 puts the layout to rest
  // before the slots are clicked.
  MenuSubSlide = 0;
  // Slot 2 through every choice and back; slot 3 skips the second local player.
  const int slot2[] = {2, 3, 4, 5, 6, 7, 0};
  for (int want : slot2) {
    Click(230, 360);
    EXPECT_EQ(SlotChoice[2], want);
  }
  const int slot3[] = {3, 4, 5, 6, 7, 0};
  for (int want : slot3) {
    Click(260, 360);
    EXPECT_EQ(SlotChoice[3], want);
  }
  Click(500, 360);
  EXPECT_EQ(SlotChoice[10], 3) << "the right edge is slot 10";
  // Slot 1 was not clicked, so its choice must have survived the clicks on its neighbours.
  EXPECT_EQ(SlotChoice[1], 1);
}

TEST_F(MenuTest, TeamColoursAlternateOnceThenFollowClicks) {
  for (int i = 1; i <= MaxSlots; ++i) SlotChoice[i] = 3;
  OnSetupRow(1);
  Tick();
  EXPECT_EQ(SlotColour[7], 7) << "DeathMatch colours by slot";
  // The row is written directly, so the next frame has to notice the change and deal the teams:
  // odd slots get colour 2 and even slots colour 1. Slot 7, for example, goes from 7 to 2.
  MenuRow = 2;
  Tick();
  for (int i = 1; i <= MaxSlots; ++i) EXPECT_EQ(SlotColour[i], i % 2 == 1 ? 2 : 1) << i;
  // These two clicks land on slots 1 and 10 and swap their teams, 2 to 1 and 1 to 2.
  Click(192, 390);
  Click(500, 390);
  EXPECT_EQ(SlotColour[1], 1);
  EXPECT_EQ(SlotColour[10], 2);
  // One more frame on the same row. If the teams were dealt each frame instead of once, slot 10
  // would fall back to 1 here.
  Tick();
  EXPECT_EQ(SlotColour[10], 2) << "teams once chosen stay";
}

// A plain click raises a limit and a click with true as its third argument lowers it. The way down
// does not mirror the way up: 25 rises to 30, but 30 falls to 20 and then to 15, so 25 is not met
// again.
TEST_F(MenuTest, LimitsStepByFiveThenTen) {
  OnSetupRow(1);
  Match.FragLimit = 25;
  Click(500, 185);
  EXPECT_EQ(Match.FragLimit, 30);
  Click(500, 185);
  EXPECT_EQ(Match.FragLimit, 40);
  const int down[] = {30, 20, 15};
  for (int want : down) {
    Click(500, 185, true);
    EXPECT_EQ(Match.FragLimit, want);
  }
  Click(500, 205);
  EXPECT_EQ(Match.TimeLimit, 5);
  Click(500, 205, true);
  // The first lowering already takes 5 to 0; this second one tests the floor.
  Click(500, 205, true);
  EXPECT_EQ(Match.TimeLimit, 0) << "never below none";
}

TEST_F(MenuTest, RocketArenaWeaponsToggleButTheFirstStays) {
  OnSetupRow(5);
  Click(487, 250);
  EXPECT_FALSE(WeaponAvailable[2]);
  Click(487, 250);
  EXPECT_TRUE(WeaponAvailable[2]);
  Click(574, 270);
  EXPECT_TRUE(WeaponAvailable[10]);
  // Switched off behind the menu's back, not by a click, so it is the next frame itself that must
  // switch the first weapon on again.
  WeaponAvailable[1] = false;
  Tick();
  EXPECT_TRUE(WeaponAvailable[1]);
}

TEST_F(MenuTest, ShortListOffersOnlyItsEntries) {
  ListedMaps(3);
  // Entry 0 of the list is a placeholder, so three maps make four entries and the maps count from
  // 1. A selection is stored as 50 plus that index: the third row, at y 250, gives 53, and 0 means
  // nothing is chosen.
  ASSERT_EQ(MapList.size(), 4u);
  Click(50, 270);
  EXPECT_EQ(ListSelection, 0) << "the fourth row is empty";
  Click(50, 250);
  EXPECT_EQ(ListSelection, 53);
  // The arrow answers to a held button, so the button is kept down over several frames instead of
  // being clicked.
  MouseX = 160;
  MouseY = 390;
  MouseLeft = true;
  Tick(3);
  MouseLeft = false;
  EXPECT_EQ(ListScroll, 0) << "down arrow disabled";
}

TEST_F(MenuTest, LongListScrollsToItsLastEntry) {
  ListedMaps(15);
  ASSERT_EQ(MapList.size(), 16u);
  MouseX = 160;
  MouseY = 390;
  MouseLeft = true;
  // Ten rows of 20 pixels are visible, from y 210 to 390, so 15 maps can scroll by 15 - 10 = 5.
  // Eight frames are more than enough to reach that, and the rest must not go beyond it.
  Tick(8);
  MouseLeft = false;
  EXPECT_EQ(ListScroll, 5);
  // With the scroll at 5 the tenth row shows map 5 + 10 = 15. The x matters here: at the same
  // height, 160 is the arrow and 50 is the row.
  Click(50, 390);
  EXPECT_EQ(ListSelection, 50 + 15) << "the bottom row is the last map";
  // The replay list is shorter; the shared scroll must not show past its end.
  MenuRow = 0;
  Tick();
  EXPECT_EQ(ListScroll, 0);
}

TEST_F(MenuTest, StartPlaysTheChosenMapAsTheRowsGame) {
  ListedMaps(2);
  // Choice 2 adds a second human in slot 2, and choice 4 makes slot 3 a computer player of skill
  // 2. Together with slot 1 that gives the two humans and one computer player checked below.
  SlotChoice[2] = 2;
  SlotChoice[3] = 4;
  MenuRow = 3;  // Rail Arena
  // The second row is stored as 52, and Start takes off the 50 to arrive at map 2.
  Click(50, 230);
  Click(20, 470);
  EXPECT_FALSE(InFrontEnd());
  EXPECT_TRUE(Recording());
  EXPECT_EQ(Match.GameType, GameRailArena);
  EXPECT_EQ(SelectedMap, 2);
  EXPECT_EQ(Match.HumanCount, 2);
  EXPECT_EQ(Match.ComputerCount, 1);
  EXPECT_EQ(Slots[3].Skill, 2);
  EXPECT_EQ(MenuScreen, 12) << "Escape from the match comes back here";
}

// Each list keeps its own choice: a replay chosen does not choose the map of the same row.
TEST_F(MenuTest, TheMapAndReplayListsKeepTheirOwnSelection) {
  ListedMaps(3);
  std::filesystem::create_directories("replays");
  // The files only have to be listed and selected, not played, so one byte each will do. They must
  // exist before ListReplays runs.
  for (const char* name : {"replays/a.kvr", "replays/b.kvr"}) std::ofstream(name) << "x";
  ListReplays();
  MenuRow = 0;
  Click(50, 230);  // the replay list's second row
  EXPECT_EQ(ReplayListSelection, 52);
  EXPECT_EQ(ListSelection, 0) << "no map chosen";
  MenuRow = 1;
  Click(20, 470);
  EXPECT_TRUE(InFrontEnd()) << "Start has no map to start";
  Click(50, 210);  // the map list's first row
  EXPECT_EQ(ListSelection, 51);
  EXPECT_EQ(ReplayListSelection, 52) << "the replay list keeps its own";
}

TEST_F(MenuTest, StartIsDeadWithoutAnEntryOfThisList) {
  ListedMaps(2);
  // This stands for index 40 in a list of two maps. Start therefore has to check the selection
  // against the length of the list; testing that it is not 0 would let this one through.
  ListSelection = 50 + 40;  // chosen in a longer replay list
  Click(20, 470);
  EXPECT_TRUE(InFrontEnd());
}

TEST_F(MenuTest, CancelAndOkGoBackToTheMainMenu) {
  struct {
    int screen, x;
  } cases[] = {{12, 600}, {14, 600}, {15, 600}};
  for (auto c : cases) {
    MenuScreen = c.screen;
    // Starting from 0 makes the 90 below proof that the return began a new slide.
    MenuSlide = 0;
    Click(c.x, 470);
    EXPECT_EQ(MenuScreen, 1) << c.screen;
    EXPECT_EQ(MenuSlide, 90) << "slides in again";
  }
}

TEST_F(MenuTest, AFailedNetworkStartLeavesTheFrontEndRunning) {
  // The screen is set directly, and the next frame tries the network start. When that fails, the
  // menu must be back on screen 1 with neither a match nor a network mode left on.
  MenuScreen = 13;
  Tick();
  EXPECT_EQ(MenuScreen, 1);
  EXPECT_TRUE(InFrontEnd());
  EXPECT_FALSE(OverNetwork());
  MouseX = 320;
  MouseY = 200;  // over "Network"
  Tick(3);
  EXPECT_EQ(MenuScreen, 1) << "the click that failed does not start again";
}

// The box is called once per frame and answers with an empty string while it stays open, with the
// typed text when accepted, and with its fourth argument when given up. Keys are read from the key
// table and the text is kept in EditBuffer between calls.
TEST_F(MenuTest, TextEntryBoxTypesLettersAndDigits) {
  struct {
    bool shift;
    std::vector<int> keys;
    const char* text;
  } cases[] = {{false, {65}, "a"},          {true, {65}, "A"},
               {true, {49, 57}, "19"},      {false, {66, 65}, "ab"} /* ascending codes */,
               {false, {32, 189, 191}, ""}, {false, {8}, ""}};
  for (const auto& c : cases) {
    EditBuffer.clear();
    KeyDown[VkShift] = c.shift;
    // All keys of a case are down in the same call, so the order of the text comes from the scan
    // and not from the typing: 66 and 65 give "ab". Space and punctuation add nothing, and
    // backspace on an empty buffer leaves it empty.
    for (int k : c.keys) KeyDown[k] = true;
    EXPECT_EQ(TextEntryBox(222, 230, "T", "X"), "");
    EXPECT_EQ(EditBuffer, c.text);
    for (int k = 65; k <= 90; ++k) EXPECT_FALSE(KeyDown[k]) << "a letter is taken once";
    // Shift and keys the box did not take may still be down, and would leak into the next case.
    KeyDownClear();
  }
  EditBuffer = "ab";
  KeyDown[VkBackspace] = true;
  TextEntryBox(222, 230, "T", "X");
  EXPECT_EQ(EditBuffer, "a");
  // The buffer starts full, so the typed letter has to be dropped.
  EditBuffer = std::string(MaxEditLength, 'x');
  KeyDown[KeyOf('A')] = true;
  TextEntryBox(222, 230, "T", "X");
  EXPECT_EQ(EditBuffer.size(), MaxEditLength);

  EditBuffer = "Kill";
  MouseX = 280;
  MouseY = 280;
  MouseLeft = true;
  EXPECT_EQ(TextEntryBox(222, 230, "T", "X"), "Kill");
  EXPECT_FALSE(MouseLeft) << "the click that closed the box is spent";
  MouseX = 370;
  // The button is set again before each call because the click that closed the box was used up.
  MouseLeft = true;
  EXPECT_EQ(TextEntryBox(222, 230, "T", "X"), "X");
  MouseX = 320;  // between the two
  MouseLeft = true;
  EXPECT_EQ(TextEntryBox(222, 230, "T", "X"), "");
}

TEST_F(MenuTest, TypedTextStopsAtTheEdgeOfItsBox) {
  // Capitals advance 14 pixels, small letters and digits 11: the 200-pixel box holds 14 or 18.
  struct {
    bool shift;
    int key;
    size_t fits;
  } cases[] = {{true, 87, 14}, {false, 87, 18}, {false, 48, 18}};
  for (auto c : cases) {
    EditBuffer.clear();
    // Thirty presses exceed both limits. Fourteen capitals take 196 pixels and a fifteenth would
    // make 210; eighteen small letters take 198 and a nineteenth would make 209. The key is set
    // anew each time because the box takes a letter only once.
    for (int i = 0; i < 30; ++i) {
      KeyDown[VkShift] = c.shift;
      KeyDown[c.key] = true;
      TextEntryBox(222, 230, "T", "X");
    }
    KeyDownClear();
    EXPECT_EQ(EditBuffer.size(), c.fits) << c.key;
    EXPECT_LE(TextWidth(EditBuffer), 200);
  }
}

TEST_F(MenuTest, NameBoxStartsWithTheNameAndAnswersEnterAndEscape) {
  MenuScreen = 14;
  LocalNames[1] = "Owl";
  Click(350, 210);
  ASSERT_TRUE(EditActive);
  EXPECT_EQ(EditWhich, 1);
  EXPECT_EQ(EditBuffer, "Owl") << "the box starts with the name";
  KeyDown[KeyOf('B')] = true;
  Tick();
  EXPECT_EQ(LocalNames[1], "Owl") << "the name stays until the box answers";
  // Press and release both arrive before the next frame. A tap this short must still reach the
  // box.
  Form1->FormKeyDown(VkEnter);
  Form1->FormKeyUp(VkEnter);
  Tick();
  EXPECT_EQ(LocalNames[1], "Owlb");
  EXPECT_FALSE(EditActive);

  Click(350, 230);
  ASSERT_EQ(EditWhich, 2);
  KeyDown[KeyOf('X')] = true;
  Tick();
  Form1->FormKeyDown(VkEscape);
  Form1->FormKeyUp(VkEscape);
  Tick();
  EXPECT_EQ(LocalNames[2], "Player2") << "Escape gives the box up";
  EXPECT_FALSE(EditActive);
  EXPECT_EQ(MenuScreen, 14) << "the Escape was the box's, not the screen's";

  // The box holds the input: the meat level under the pointer does not change, "Ok" below does
  // not leave.
  Click(350, 210);
  const int32_t meat = MeatLevel;
  Click(540, 125);
  Click(600, 470);
  EXPECT_EQ(MeatLevel, meat);
  EXPECT_EQ(MenuScreen, 14);
  EXPECT_TRUE(EditActive);
  // Leaving with the box open keeps the name it had.
  MenuAction(MenuFrontEnd);
  Click(600, 470);
  EXPECT_EQ(LocalNames[1], "Owlb");
}

TEST_F(MenuTest, EscapeGoesBackOneScreen) {
  for (int screen : {12, 14, 15}) {
    MenuScreen = screen;
    MenuRow = 1;
    Form1->FormKeyDown(VkEscape);
    Tick();
    // The key is held through the first frame and released before the second, which would show a
    // press that had not been used up.
    Form1->FormKeyUp(VkEscape);
    EXPECT_EQ(MenuScreen, 1) << screen;
    Tick();
    EXPECT_EQ(MenuScreen, 1) << "one press goes back one screen";
  }
}

// The index of a waiting icon is ten times the number of its key set, counted from 0, plus the
// key's place in that set. Icons are 25 pixels apart from x 110, so x 260 in the third set is key
// 7 and gives 27.
TEST_F(MenuTest, KeyIconsWaitForTheNextKey) {
  struct {
    int x, y, index;
    KeyBindingSet* set;
    int key;
  } cases[] = {{110, 110, 1, &Oneplayer, 1},
               {160, 110, 3, &Oneplayer, 3},
               {135, 160, 12, &Twoplayers1, 2},
               {260, 185, 27, &Twoplayers2, 7}};
  // Mouse decides whether the aim and fire icons answer. It is on for the one-player set so that
  // the click at x 210 below finds a dead icon.
  Oneplayer.Mouse = true;
  Twoplayers1.Mouse = false;
  Twoplayers2.Mouse = false;
  for (auto c : cases) {
    MenuScreen = 14;
    Click(c.x, c.y);
    ASSERT_EQ(RebindIndex, c.index) << c.x << "," << c.y;
    // No frame runs between the key and the checks: the form's key handler stores the binding
    // itself.
    Form1->FormKeyDown(KeyOf('J'));
    Form1->FormKeyUp(KeyOf('J'));
    EXPECT_EQ(c.set->Keys[c.key], KeyOf('J'));
    EXPECT_EQ(RebindIndex, 0);
  }
  Click(210, 110);
  EXPECT_EQ(RebindIndex, 0) << "aim and fire belong to the mouse";
  Click(110, 110);
  Form1->FormKeyDown(VkEscape);
  Form1->FormKeyUp(VkEscape);
  EXPECT_EQ(RebindIndex, 0);
  // J is what the first case of the loop stored, so finding it here shows that Escape was not
  // bound as a key.
  EXPECT_EQ(Oneplayer.Keys[BindLeft], KeyOf('J')) << "Escape gives up the binding";
}

TEST_F(MenuTest, OpeningTheNameBoxGivesUpAWaitingBinding) {
  MenuScreen = 14;
  Oneplayer.Keys[BindLeft] = KeyOf('A');
  Click(110, 110);
  ASSERT_EQ(RebindIndex, 1);
  Click(350, 210);
  ASSERT_TRUE(EditActive);
  // The key goes through the form because that is where a waiting binding would take it. Setting
  // the key table directly would not test this.
  Form1->FormKeyDown(KeyOf('J'));
  Tick();
  Form1->FormKeyUp(KeyOf('J'));
  EXPECT_EQ(Oneplayer.Keys[BindLeft], KeyOf('A')) << "the letter is a name's, not a binding";
  EXPECT_EQ(EditBuffer, LocalNames[1] + "j");
}

TEST_F(MenuTest, SwitchesAndMeatLevel) {
  MenuScreen = 14;
  Twoplayers1.Mouse = true;
  Twoplayers2.Mouse = false;
  Click(85, 185);
  EXPECT_TRUE(Twoplayers2.Mouse);
  EXPECT_FALSE(Twoplayers1.Mouse) << "two players share one mouse";
  Click(85, 160);
  EXPECT_TRUE(Twoplayers1.Mouse);
  EXPECT_FALSE(Twoplayers2.Mouse);
  Click(85, 110);
  EXPECT_EQ(Oneplayer.Mouse, false);

  MeatLevel = 5;
  Click(540, 125);
  // The first click reaches the top level, 6, and the second must change nothing.
  Click(540, 125);
  EXPECT_EQ(MeatLevel, 6);
  // Five clicks lead from 6 down to 1; the other two test the floor.
  for (int i = 0; i < 7; ++i) Click(540, 125, true);
  EXPECT_EQ(MeatLevel, 1);
}

// A recorded match on a one-map folder, ended by hand.
class EndScreenTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    PutMaps(1);
    // The list is written by hand in the shape the menu uses, with an empty entry 0, so that
    // SelectedMap 1 names the only map.
    MapList = {"", "m10.kvm"};
    SelectedMap = 1;
    ReplayName = "Repname";
  }
  // Plays three frames, sets the end flag directly instead of playing to a limit, and runs one
  // more frame so that the end screen is up when the caller clicks. The three frames are also the
  // length a replay of this match shows.
  void EndedMatch(int code = MenuStartDeathMatch) {
    MenuAction(code);
    Tick(3);
    Match.MatchOver = true;
    Tick();
  }
};

TEST_F(EndScreenTest, SaveReplayKeepsTheFirstFileOfAName) {
  Match.GameType = GameDeathMatch;
  EndedMatch(MenuStartDeathMatch);
  ReplayName = "Keep";
  Click(400, 470);
  EXPECT_TRUE(InFrontEnd());
  EXPECT_EQ(MenuScreen, 1);
  const std::vector<uint8_t> first = FileBytes("replays/Keep.kvr");
  // Stops the test if the file is missing or too short, since the next check reads byte 2, which
  // holds the game type.
  ASSERT_GE(first.size(), 43u);
  EXPECT_EQ(first[2], GameDeathMatch);

  // A different game type is chosen on purpose: had the second match overwritten the file, byte 2
  // would no longer match.
  EndedMatch(MenuStartRocketArena);
  Click(400, 470);
  EXPECT_EQ(FileBytes("replays/Keep.kvr"), first) << "Rocket Arena did not replace the kept DeathMatch";
}

TEST_F(EndScreenTest, TypedNameNamesTheSavedReplay) {
  EndedMatch();
  Click(250, 470);
  ASSERT_TRUE(EditActive);
  EditBuffer.clear();
  KeyDown[VkShift] = true;
  KeyDown[KeyOf('K')] = true;
  Tick();
  // The digit gets a frame of its own. Keys down together are taken in ascending code order, and
  // the code of 1 is lower than that of K, so one frame would not give "K1".
  KeyDown[VkShift] = false;
  KeyDown[KeyOf('1')] = true;
  Tick();
  Click(280, 280);
  EXPECT_EQ(ReplayName, "K1");
  EXPECT_FALSE(EditActive);
  Click(400, 470);
  EXPECT_TRUE(std::filesystem::exists("replays/K1.kvr"));
}

TEST_F(EndScreenTest, ALongReplayNameStaysClearOfSaveReplay) {
  EndedMatch();
  // Eighteen letters of 11 pixels make 198, too wide for the space before the button.
  ReplayName = std::string(18, 'w');
  std::vector<DrawRecord> draws;
  DXImageList1.Trace = &draws;
  Tick();
  // The trace points at a local vector, so it must be unhooked before the test returns.
  DXImageList1.Trace = nullptr;
  // Counted because the loop would pass without checking anything if no glyph matched.
  int shown = 0;
  for (const DrawRecord& d : draws)
    if (d.Name == "font2" && d.Y == 478 - 15 && d.Frame % 40 == 1) {  // the name's w glyphs
      ++shown;
      EXPECT_LE(d.X + 11, 326) << "runs into Save Replay";
    }
  EXPECT_GT(shown, 0) << "the start of the name is still shown";
  EXPECT_EQ(ReplayName, std::string(18, 'w')) << "only the drawing is cut";
}

TEST_F(EndScreenTest, SaveWithTheBoxOpenWritesNoNamelessFile) {
  EndedMatch();
  Click(250, 470);
  ASSERT_TRUE(EditActive);
  Tick();
  Click(400, 470);
  EXPECT_FALSE(InFrontEnd()) << "the open box holds the buttons";
  EXPECT_FALSE(std::filesystem::exists("replays/.kvr"));
  KeyDown[VkEscape] = true;
  Tick();
  EXPECT_EQ(ReplayName, "Repname") << "the name from before the box";
  EXPECT_FALSE(EditActive);
  EXPECT_FALSE(InFrontEnd()) << "Escape gave the box up, it did not leave";
  // The box used up the first Escape, so a second press is needed for the end screen.
  KeyDown[VkEscape] = true;
  Tick();
  EXPECT_TRUE(InFrontEnd()) << "on the end screen Escape leaves like Ok";
  EXPECT_FALSE(EditActive) << "the box must not open by itself on the next screen";
}

TEST_F(EndScreenTest, WatchingAReplayOffersOnlyOk) {
  EndedMatch();
  Click(620, 470);
  ASSERT_TRUE(InFrontEnd());
  MenuAction(MenuPlayReplay);
  Tick(2);
  Match.MatchOver = true;
  Click(400, 470);
  EXPECT_FALSE(InFrontEnd()) << "no Save Replay in playback";
  int replays = 0;
  // The comparison is added as 0 or 1, which counts the files with the replay extension.
  for (const auto& e : std::filesystem::directory_iterator("replays")) replays += e.path().extension() == ".kvr";
  EXPECT_EQ(replays, 1) << "only last.kvr";
  Click(620, 470);
  EXPECT_TRUE(InFrontEnd());
}

TEST_F(EndScreenTest, SpaceTogglesTheSlotTableAndShowsEverything) {
  MenuAction(MenuStartDeathMatch);
  // One pixel of the table's exact green within x 0 to 59 and y 20 to 33 counts as text.
  auto greenText = [] {
    for (int y = 20; y < 34; ++y)
      for (int x = 0; x < 60; ++x)
        if (DXDraw1.Back.GetPixel(x, y) == Rgb565(0, 205, 0)) return true;
    return false;
  };
  ViewAll = false;
  KeyDown[VkSpace] = true;
  Tick();
  EXPECT_TRUE(DebugOverlay);
  EXPECT_TRUE(ViewAll);
  EXPECT_TRUE(greenText());
  // Cleared again to show that each press turns ViewAll on, while the overlay flips.
  ViewAll = false;
  KeyDown[VkSpace] = true;
  Tick();
  EXPECT_FALSE(DebugOverlay);
  EXPECT_TRUE(ViewAll);
  EXPECT_FALSE(greenText());
}

TEST_F(MenuTest, AMapRemovedSinceTheListingBringsTheSetUpBack) {
  ListedMaps(2);
  Click(50, 210);
  // The file goes after it was listed and chosen, so Start passes its own check and fails only
  // when the map is needed. It must then return to screen 12 with no recorded match left behind.
  std::filesystem::remove("maps/m10.kvm");
  Click(20, 470);
  EXPECT_TRUE(InFrontEnd());
  EXPECT_FALSE(RecordedMatch());
  EXPECT_EQ(MenuScreen, 12);
  EXPECT_TRUE(Form1->Timer.Enabled);
}

// The end screen's two buttons: "Save Replay" keeps the match under the name beside it (a taken
// name leaves the match still being recorded), "Watch" plays the match just ended from its start.
TEST_F(EndScreenTest, SaveReplayAndWatchAreTwoButtons) {
  std::filesystem::create_directories("replays");
  { std::ofstream("replays/Taken.kvr") << "x"; }
  MenuAction(MenuStartDeathMatch);
  Tick(3);
  Match.MatchOver = true;
  ReplayName = "Taken";
  Tick();
  Click(400, 470);
  EXPECT_FALSE(InFrontEnd()) << "a taken name keeps the end screen";
  EXPECT_TRUE(RecordFile.IsOpen()) << "and the recording open";
  EXPECT_EQ(ReplayName, "Taken_2");
  Click(510, 470);
  ASSERT_EQ(Mode, MatchMode::Replay) << "Watch plays the match";
  EXPECT_TRUE(ViewerActive());
  EXPECT_EQ(ReplayList[static_cast<size_t>(SelectedReplay)], "last.kvr");
  EXPECT_EQ(ViewerNow().Length, 3) << "the match's three frames, not the end screen";
  EXPECT_FALSE(std::filesystem::exists("replays/Taken_2.kvr")) << "watching saves nothing";
  EXPECT_FALSE(std::filesystem::exists("replays/Repname.kvr"));
}

// The front end's sounds: a tick when the pointer comes onto another control and none while it
// stays or crosses empty space, two notes when a choice changes. The options screen's music
// line steps the music volume both ways.
TEST_F(MenuTest, MenuSoundsFollowThePointerAndTheChoices) {
  ASSERT_TRUE(AudioOpen(true));
  const std::vector<int16_t> tone(4000, 1000);
  // Nothing renders audio in this test, so no voice runs out and the number playing acts as a
  // running total of sounds started.
  DXWaveList1.Assign({Wave{"mover", 22050, tone}, Wave{"mchoice", 22050, tone}});
  MenuScreen = 1;
  struct {
    int x, y, voices;
    const char* why;
  } pointer[] = {
      {320, 150, 1, "onto the first button"}, {330, 152, 1, "still on it"},   {320, 200, 2, "onto the second"},
      {320, 400, 2, "off every button"},      {320, 200, 3, "back onto one"},
  };
  for (auto p : pointer) {
    MouseX = p.x;
    MouseY = p.y;
    Tick();
    EXPECT_EQ(AudioVoicesPlaying(), p.voices) << p.why;
  }
  MenuScreen = 14;
  MenuSlide = 0;
  Volumes.Music = 80;
  Click(500, 200);
  EXPECT_EQ(Volumes.Music, 90);
  // Three ticks from the main menu, one tick for coming onto the music line and one voice for the
  // change make five.
  EXPECT_EQ(AudioVoicesPlaying(), 5) << "the tick of the music line and the notes of its change";
  Click(500, 200, true);
  Click(500, 200, true);
  EXPECT_EQ(Volumes.Music, 70);
  DXWaveList1.Assign({});
  AudioClose();
  // Volumes are shared with the other tests, so the defaults are put back and applied.
  Volumes = {};
  ApplyVolumes();
}

// The menu theme plays in the front end, each match takes the next match track, and mute
// silences the music without stopping it.
TEST_F(MenuTest, TheMenuThemeInTheFrontEndAndTheMatchTracksInTurn) {
  ASSERT_TRUE(AudioOpen(true));
  // A constant level lets a single sample show the gain: 8192 of 32768 is a quarter of full scale,
  // the 0.25 expected below.
  const std::vector<int16_t> level(22050, 8192);
  DXWaveList1.Assign({Wave{"mmenu", 22050, level}, Wave{"mmatch1", 22050, level}, Wave{"mmatch2", 22050, level}});
  auto playing = [] { return MixerMusicPlaying() ? MixerMusicPlaying()->Name : std::string("none"); };
  std::vector<std::string> heard;
  // Entries 1, 3 and 5 of what is heard belong to matches and the others to the front end. With
  // two match tracks the third match must return to the first one's. Which track comes first is
  // left open.
  for (MatchMode m : {MatchMode::FrontEnd, MatchMode::Local, MatchMode::FrontEndReplay, MatchMode::Replay, MatchMode::FrontEnd,
                      MatchMode::NetworkHost, MatchMode::FrontEnd}) {
    Mode = m;
    UpdateMusic();
    heard.push_back(playing());
  }
  EXPECT_EQ(heard[0], "mmenu");
  EXPECT_EQ(heard[2], "mmenu") << "the replay behind the menu";
  EXPECT_EQ(heard[6], "mmenu");
  EXPECT_EQ(heard[1].substr(0, 6), "mmatch");
  EXPECT_NE(heard[3], heard[1]) << "the next match takes the other track";
  EXPECT_EQ(heard[5], heard[1]);
  auto loudness = [] {
    std::vector<float> out;
    AudioRenderHeadless(44100, &out);
    return std::fabs(out[out.size() - 2]);
  };
  Volumes = {};
  ApplyVolumes();
  EXPECT_NEAR(loudness(), 0.25f * MusicHeadroom * Volumes.Music / 100.0f, 1e-4);
  Volumes.Mute = true;
  ApplyVolumes();
  EXPECT_EQ(loudness(), 0.0f);
  EXPECT_EQ(playing(), "mmenu") << "mute keeps the track, silent";
  Volumes.Mute = false;
  ApplyVolumes();
  EXPECT_GT(loudness(), 0.0f);
  // The mixer was playing a wave from this list, so emptying the list must also make it let go of
  // that wave.
  DXWaveList1.Assign({});
  EXPECT_EQ(playing(), "none") << "the list that held the track silences it";
  AudioClose();
}

// The mute sign shows only while muted, and only in its corner of the picture.
TEST_F(MenuTest, TheMuteSignShowsOnlyWhileMuted) {
  Surface& back = DXDraw1.Back;
  // Paints the picture one flat colour, draws the sign and counts the pixels that differ, split
  // into the top right corner (x from 500, y below 40) and the rest. Unmuted, both counts must be
  // 0.
  auto changed = [&](bool mute) {
    back.Fill(Rgb565(0, 80, 0));
    Volumes.Mute = mute;
    DrawMuteSign();
    int inside = 0, outside = 0;
    for (int y = 0; y < back.Height(); ++y)
      for (int x = 0; x < back.Width(); ++x)
        if (back.GetPixel(x, y) != Rgb565(0, 80, 0)) ++(x >= 500 && y < 40 ? inside : outside);
    return std::pair{inside, outside};
  };
  EXPECT_EQ(changed(false), (std::pair{0, 0}));
  const auto muted = changed(true);
  EXPECT_GT(muted.first, 200) << "a sign of some size";
  EXPECT_EQ(muted.second, 0) << "nothing beyond its corner";
  Volumes = {};
}
