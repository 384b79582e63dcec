// The way in for a newcomer and the menus without a mouse: the set-up screen's memory, its first
// start, the slot controls, Start's reasons, the keys that drive the menus, the named keys of
// Options, Practice and its hints.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/fighters.h"
#include "core/components.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "game_fixture.h"
#include "menu_fixture.h"
#include "platform/gamepad.h"
#include "platform/ini_file.h"
#include "platform/key_codes.h"
#include "replay/sim_state.h"
#include "shell/input.h"
#include "shell/local_start.h"
#include "shell/menu.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/player_hints.h"
#include "shell/settings.h"
#include "shell/setup_choices.h"
#include "shell/setup_memory.h"
#include "world/map_format.h"
#include "world/map_list.h"

namespace fs = std::filesystem;

namespace {
// Binary mode matters here: the line-end test compares the exact bytes. A file that cannot be
// opened gives an empty string rather than an error.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WayIn : public MenuTest {
 protected:
  // The frame runs between key down and key up, so menu code sees the key both as an event and as
  // held for exactly one tick.
  void Press(int key) {
    Form1->FormKeyDown(key);
    Tick();
    Form1->FormKeyUp(key);
  }
  // Through the main menu's Play button to the set-up screen at rest, its lists read.
  void OpenSetup() {
    // Play leaves MenuScreen at 2 while the main menu slides away, so the set-up screen's number,
    // 12, is put in by hand instead of waiting for the transition.
    MenuScreen = 1;
    MenuSlide = 0;
    MenuAction(MenuOpenSetup);
    MenuSlide = 0;
    MenuScreen = 12;
    MenuSlide = 4;
    Tick(2);
    MenuSubSlide = 0;
  }
  std::string Settings() const { return (Dir / "kvsetup.ini").string(); }
};
}  // namespace

TEST(SetupMemory, AFileWithoutChoicesIsAFirstStartAndBadValuesComeBackSound) {
  // The process id in the folder name keeps test runs going on side by side from sharing a
  // settings file.
  const fs::path dir = fs::temp_directory_path() / ("fragsetup-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "kvsetup.ini").string();
  // The file exists and has a section, but not [Setup]. That missing section is what counts as a
  // first start.
  std::ofstream(path, std::ios::binary) << "[Players]\nName1=Owl\n";
  bool first = false;
  SetupChoices c = ReadSetupChoices(path, &first);
  EXPECT_TRUE(first);
  EXPECT_EQ(c.Row, 1) << "DeathMatch";
  EXPECT_EQ(c.Entry, "foundry");
  EXPECT_EQ(c.FragLimit, 10);
  // Slots count from 1, so element 0 is filler. Slot 1 holds 1, slots 2 to 4 hold 3 and the rest
  // are empty.
  const int newcomer[] = {0, 1, 3, 3, 3, 0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= MaxSlots; ++i) EXPECT_EQ(c.Slots[i], newcomer[i]) << "slot " << i;

  // A hand-edited section: every value the screen could never have made is taken back.
  std::ofstream(path, std::ios::binary) << "[Players]\nName1=Owl\n[Setup]\ngame=9\nplayers=5,2,2,8,x,7\nteams=1,2,0\nweapons=01\n"
                                           "fraglimit=-4\ntimelimit=30\nviewall=0\nentry=pit\n";
  c = ReadSetupChoices(path, &first);
  EXPECT_FALSE(first);
  EXPECT_EQ(c.Row, 1);
  // From players=5,2,2,8,x,7: slot 1 goes back to 1, and slot 2 keeps 2. Slot 3 may not hold 2, 8
  // is past the last choice and x is no number, so all three become 0. Slot 6 keeps 7, and the
  // slots the list does not reach are empty.
  const int slots[] = {0, 1, 2, 0, 0, 0, 7, 0, 0, 0, 0};
  for (int i = 1; i <= MaxSlots; ++i) EXPECT_EQ(c.Slots[i], slots[i]) << "slot " << i;
  EXPECT_EQ(c.Colours[2], 2);
  EXPECT_EQ(c.Colours[3], 3) << "a colour out of range is the slot's own";
  // weapons=01 has one digit per weapon. The 0 for the first is overruled, the 1 for the second
  // stands, and the third has no digit and is off.
  EXPECT_TRUE(c.Weapons[1]) << "the first weapon is always there";
  EXPECT_TRUE(c.Weapons[2]);
  EXPECT_FALSE(c.Weapons[3]);
  // A negative limit becomes 0, not the 10 that a first start offers.
  EXPECT_EQ(c.FragLimit, 0);
  EXPECT_EQ(c.TimeLimit, 30);
  EXPECT_FALSE(c.ViewAll);
  EXPECT_EQ(c.Entry, "pit");

  // Written and read back whole, the other sections as they were.
  c.Row = 4;
  // These edits go on top of the values already repaired above, so what is written is a set of
  // choices the reader accepts.
  c.Slots[3] = 5;
  c.Colours[4] = 1;
  c.Weapons[9] = true;
  WriteSetupChoices(path, c);
  const SetupChoices back = ReadSetupChoices(path);
  EXPECT_EQ(back.Row, 4);
  EXPECT_EQ(back.Slots[3], 5);
  EXPECT_EQ(back.Colours[4], 1);
  EXPECT_TRUE(back.Weapons[9]);
  EXPECT_EQ(TIniFile(path).ReadString("Players", "Name1", ""), "Owl");
  fs::remove_all(dir);
}

TEST(SetupMemory, TheSettingsFileKeepsItsLineEnds) {
  const fs::path dir = fs::temp_directory_path() / ("fragends-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "kvsetup.ini").string();
  // Each case changes one value and must keep the line end the file already uses: LF, CRLF or a
  // lone CR. With no file to copy from, LF is written.
  struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"[A]\nx=1\n", "[A]\nx=2\n"}, {"[A]\r\nx=1\r\n", "[A]\r\nx=2\r\n"}, {"[A]\rx=1\r", "[A]\rx=2\r"}, {"", "[A]\nx=2\n"}};
  for (auto c : cases) {
    // Each case starts without a file, so the one with an empty text really tests a missing file
    // and not the previous case's leftovers.
    fs::remove(path);
    if (*c.before) std::ofstream(path, std::ios::binary) << c.before;
    TIniFile ini(path);
    ini.WriteInteger("A", "x", 2);
    // The file is read while ini is still alive, so the text must be on disk through UpdateFile
    // and not through the destructor.
    ini.UpdateFile();
    EXPECT_EQ(FileText(path), c.after) << "from \"" << c.before << "\"";
  }
  fs::remove_all(dir);
}

TEST(SetupChoicesRules, RightClicksStepBackAndFillTakesOnlyEmptySlots) {
  // SlotChoice is global and these tests have no fixture, so the test empties it here and again at
  // its end.
  for (int i = 0; i <= MaxSlots; ++i) SlotChoice[i] = 0;
  // Stepping back from empty wraps to 7, then counts down to 2 and returns to empty.
  const int slot2[] = {7, 6, 5, 4, 3, 2, 0};
  for (int want : slot2) {
    PreviousSlotChoice(2);
    EXPECT_EQ(SlotChoice[2], want);
  }
  // Slot 3 goes from 3 straight to empty: the choice 2 belongs to slot 2 alone in these two
  // cycles.
  const int slot3[] = {7, 6, 5, 4, 3, 0};
  for (int want : slot3) {
    PreviousSlotChoice(3);
    EXPECT_EQ(SlotChoice[3], want);
  }
  SlotChoice[1] = 1;
  SlotChoice[2] = 2;
  SlotChoice[5] = 7;
  // Level 2 is stored as choice 4. Slots 1, 2 and 5 are already taken and must keep their 1, 2 and
  // 7.
  FillEmptySlots(2);
  const int filled[] = {0, 1, 2, 4, 4, 7, 4, 4, 4, 4, 4};
  for (int i = 1; i <= MaxSlots; ++i) EXPECT_EQ(SlotChoice[i], filled[i]) << "slot " << i;
  for (int i = 0; i <= MaxSlots; ++i) SlotChoice[i] = 0;
}

TEST(SetupChoicesRules, StartSaysWhyItWaits) {
  // Row 0 lists replays and row 1 is a map game. Entry 0 means nothing is chosen, and listed
  // counts that blank entry too: 1 is an empty list, and with 5 listed the last valid entry is 4.
  struct {
    int row, entry, listed;
    const char* why;
  } cases[] = {{1, 0, 5, "Choose a map from the list first"},
               {1, 5, 5, "Choose a map from the list first"},
               {1, 0, 1, "No maps in the maps folder"},
               {0, 0, 1, "No replays yet: play a match first"},
               {0, 0, 3, "Choose a replay from the list first"},
               {1, 2, 5, ""},
               {0, 1, 2, ""}};
  for (auto c : cases) EXPECT_EQ(WhyStartWaits(c.row, c.entry, c.listed), c.why) << c.row << " " << c.entry;
}

TEST_F(WayIn, AFirstStartOffersAMatchANewcomerCanWinAndTheNextRunRemembersTheChoices) {
  PutMap("altars", "altars");
  PutMap("foundry", "foundry");
  ASSERT_TRUE(FirstStart);
  OpenSetup();
  EXPECT_EQ(MenuRow, 1);
  EXPECT_EQ(Match.FragLimit, 10);
  EXPECT_EQ(SlotChoice[2], 3);
  EXPECT_EQ(SlotChoice[4], 3);
  EXPECT_EQ(SlotChoice[5], 0);
  // List entries are numbered from 50, and entry 0 of MapList is blank, so 51 is the first real
  // map and anything up to 50 is no choice.
  ASSERT_GT(ListSelection, 50);
  EXPECT_EQ(MapList[static_cast<size_t>(ListSelection - 50)], "foundry.kvm");

  // The player makes it harder, then starts.
  Click(260, 360, true);  // slot 3 back to empty
  // One step back is enough: slot 3 held 3, and its cycle has nothing between 3 and empty.
  EXPECT_EQ(SlotChoice[3], 0);
  Click(560, 365);  // the level beside Fill: 2
  Click(520, 365);  // Fill
  EXPECT_EQ(SlotChoice[3], 4);
  EXPECT_EQ(SlotChoice[10], 4);
  Click(500, 185);  // frag limit 15
  Click(20, 210);   // altars
  Click(20, 470);
  ASSERT_FALSE(InFrontEnd());
  // Slots 2 and 4 keep their 3 and the other seven from 3 to 10 were filled with 4, which makes
  // nine opponents beside the player in slot 1.
  EXPECT_EQ(Match.ComputerCount, 9);
  EXPECT_FALSE(FirstStart);

  // The next run reads them back as the screen opens.
  MenuAction(MenuFrontEnd);
  // The live values are wiped first, so whatever the screen shows afterwards can only have come
  // from the settings file.
  for (int i = 0; i <= MaxSlots; ++i) SlotChoice[i] = 0;
  Match.FragLimit = 0;
  LoadSetupMemory();
  EXPECT_FALSE(FirstStart);
  OpenSetup();
  EXPECT_EQ(Match.FragLimit, 15);
  EXPECT_EQ(SlotChoice[2], 3);
  EXPECT_EQ(SlotChoice[3], 4);
  EXPECT_EQ(MapList[static_cast<size_t>(ListSelection - 50)], "altars.kvm");
  EXPECT_NE(FileText(Settings()).find("[Setup]"), std::string::npos);
}

TEST_F(WayIn, AFolderThatCannotKeepTheChoicesSaysSoOnceAndThePlayGoesOn) {
  PutMap("foundry", "Foundry");
  // The parent folder does not exist, so the settings file cannot be created when the match
  // starts.
  SettingsFileName = (Dir / "no such folder" / "kvsetup.ini").string();
  testing::internal::CaptureStderr();
  // The second start meets the same failure again, which is what shows that the message is not
  // repeated.
  for (int start = 0; start < 2; ++start) {
    OpenSetup();
    Click(20, 470);
    EXPECT_FALSE(InFrontEnd()) << "start " << start;
    MenuAction(MenuFrontEnd);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  size_t told = 0;
  // The search resumes one character after each find, so told counts every time the phrase was
  // printed.
  for (size_t at = said.find("keeps its choices"); at != std::string::npos; at = said.find("keeps its choices", at + 1)) ++told;
  EXPECT_EQ(told, 1u) << said;
  EXPECT_FALSE(FirstStart);
  EXPECT_EQ(Match.FragLimit, 10) << "the choices stay for the run";
}

TEST_F(WayIn, StartWithoutAChoiceSaysWhyAndStaysOnTheScreen) {
  PutMap("pit", "pit");
  OpenSetup();
  ASSERT_EQ(ListSelection, 0) << "the remembered foundry is not in this folder";
  // This is the same click that begins a match in the tests above; with nothing selected it must
  // leave the front end where it is.
  Click(20, 470);
  EXPECT_TRUE(InFrontEnd());
  EXPECT_EQ(MenuScreen, 12);
}

TEST_F(WayIn, ArrowKeysAndEnterDriveTheMenus) {
  // Down from the top of the main menu reaches Play, Enter opens the set-up screen.
  MenuScreen = 1;
  MenuSlide = 0;
  // The pointer begins above the first item. Items are 50 apart, so one Down lands on Play at 150
  // and two more reach Options at 250.
  MouseX = 320;
  MouseY = 10;
  Tick();
  Press(VkDown);
  EXPECT_EQ(MouseY, 150) << "the pointer stands on Play";
  Press(VkDown);
  Press(VkDown);
  EXPECT_EQ(MouseY, 250) << "Options";
  Press(VkUp);
  Press(VkUp);
  Press(VkEnter);
  EXPECT_EQ(MenuScreen, 2) << "leaving towards the set-up screen";

  // On the set-up screen Enter takes the row under the pointer, a limit answers Left and Right.
  PutMap("foundry", "foundry");
  OpenSetup();
  MouseX = 300;
  MouseY = 175;  // DeathMatch
  Tick();
  Press(VkDown);
  Press(VkEnter);
  EXPECT_EQ(MenuRow, 2) << "Team Game";
  MouseX = 500;
  MouseY = 185;
  Tick();
  // The limit starts at the first start's 10 and moves in fives: Right gives 15, then two Lefts
  // give 10 and 5.
  Press(VkRight);
  EXPECT_EQ(Match.FragLimit, 15);
  Press(VkLeft);
  Press(VkLeft);
  EXPECT_EQ(Match.FragLimit, 5);
  Press(VkEscape);
  EXPECT_EQ(MenuScreen, 1);
}

// A game controller in the menus: its pad moves the pointer, A chooses, B goes back.
TEST_F(WayIn, AGameControllerDrivesTheMenus) {
  // The controller code is running before the pad is attached, so the pad arrives as one plugged
  // in during play.
  GamepadsStart();
  // SDL checks the version field of the description, so it has to be filled in before the attach
  // call.
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = "Menu pad";
  const int device = SDL_JoystickAttachVirtualEx(&d);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr);
  // The second Tick, with the button up, ends the press. Without it, the next push would look like
  // the same button still held.
  auto push = [&](SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(stick, b, 1);
    Tick();
    SDL_JoystickSetVirtualButton(stick, b, 0);
    Tick();
  };
  MenuScreen = 1;
  MenuSlide = 0;
  MouseX = 320;
  MouseY = 10;
  Tick();
  push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(MouseY, 300) << "Help";
  // A held direction repeats, slowly at first.
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  // Five frames of holding move the pointer one item, from 300 to 250, so the first repeat has not
  // come by then.
  Tick(5);
  EXPECT_EQ(MouseY, 250) << "one step so far";
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
  Tick();
  // This brings the pointer from Options back to Help before A is pressed.
  push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  push(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(MenuScreen, 5) << "leaving towards Help";
  // The screen is set directly instead of letting the slide towards Help finish.
  MenuScreen = 15;
  MenuSlide = 0;
  push(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(MenuScreen, 1) << "B went back";
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  // One more frame runs with the pad gone, so its removal is handled before another test begins.
  Tick();
}

TEST_F(WayIn, OptionsNamesEveryKeyAndATableEntryRebindsIt) {
  // Keys are indexed by control, with element 0 as filler. The flag after them is true for the
  // player whose fire is on the mouse.
  Oneplayer = KeyBindingSet{{0, KeyOf('A'), KeyOf('W'), KeyOf('D'), 0, 0, 0, 0}, true, 0};
  Twoplayers2 = KeyBindingSet{{0, VkLeft, VkUp, VkRight, 33, 34, VkCtrl, VkDown}, false, 0};
  MenuScreen = 14;
  MenuSlide = 0;
  // The second player's fire: row 6 of the table, third column.
  Click(20 + 90 + 200 + 10, 280 + 15 * BindFire + 5);
  // RebindIndex is the row plus an offset for the column, 20 for the third, and returns to 0 when
  // no key is awaited.
  ASSERT_EQ(RebindIndex, 20 + BindFire);
  Form1->FormKeyDown(VkEnter);
  Form1->FormKeyUp(VkEnter);
  EXPECT_EQ(Twoplayers2.Keys[BindFire], VkEnter) << "the key waited for is bound, whatever it is";
  EXPECT_EQ(RebindIndex, 0);
  Click(20 + 90 + 10, 280 + 15 * BindFire + 5);
  EXPECT_EQ(RebindIndex, 0) << "the mouse fires for one player: nothing to bind";
  EXPECT_EQ(KeyName(33), "PgUp");

  // An arrow bound from the keyboard binds and nothing more: the pointer stays on its cell.
  Click(20 + 90 + 200 + 10, 280 + 15 * BindJump + 5);
  ASSERT_EQ(RebindIndex, 20 + BindJump);
  // The height is noted after the click that chose the cell. Down normally moves the pointer, so
  // any change from here on means the key also reached the menu.
  const int y = MouseY;
  Press(VkDown);
  Tick();
  EXPECT_EQ(Twoplayers2.Keys[BindJump], VkDown);
  EXPECT_EQ(MouseY, y);
}

TEST_F(WayIn, PracticeStartsAloneOnItsMapAndItsLessonsFollowThePlayer) {
  fs::create_directories("maps");
  fs::copy_file(std::string(FRAG_RUN_DIR) + "/maps/practice.kvm", "maps/practice.kvm");
  ASSERT_TRUE(FirstStart);
  MenuScreen = 1;
  MenuSlide = 0;
  Click(320, 415);
  ASSERT_FALSE(InFrontEnd());
  EXPECT_TRUE(PracticeRunning);
  EXPECT_EQ(Match.HumanCount, 1);
  EXPECT_EQ(Match.ComputerCount, 0);
  EXPECT_EQ(Match.TimeLimit, 4);
  EXPECT_EQ(MapList[static_cast<size_t>(SelectedMap)], "practice.kvm");
  EXPECT_FALSE(FirstStart) << "the main menu stops pointing a newcomer at Practice";
  EXPECT_EQ(PracticeLesson(), 0);

  // Into the arena with fire, then a few steps to the left: the first lesson is done.
  MouseLeft = true;
  Tick(3);
  MouseLeft = false;
  ASSERT_TRUE(Slots[1].Alive);
  Tick(30);
  EXPECT_EQ(PracticeLesson(), 0) << "standing still teaches nothing";
  // The walk goes towards the farther side of the screen, so a nearby wall does not cut the steps
  // short.
  const bool towardsLeft = Slots[1].X > 320;
  KeyDown[towardsLeft ? KeyOf('A') : KeyOf('D')] = true;
  Tick(40);
  KeyDown[KeyOf('A')] = KeyDown[KeyOf('D')] = false;
  EXPECT_EQ(PracticeLesson(), 1);

  // Back to the menu: the hints end with the match.
  MenuAction(MenuFrontEnd);
  EXPECT_FALSE(PracticeRunning);
}

TEST_F(WayIn, TheHintsReadTheMatchAndChangeNothingOfIt) {
  PutMap("foundry", "foundry");
  SelectedMap = 0;
  PlaceLocalPlayers(1, 2, 1);
  MenuAction(MenuStartDeathMatch);
  BeginPracticeHints();
  Tick(20);
  const uint64_t before = SimHash();
  for (int lesson = 0; lesson < 20; ++lesson) {
    // Alternating the flag makes the hints draw for a living and for a waiting player, ten times
    // each.
    Slots[1].Alive = lesson % 2 == 0;
    DrawPlayerHints();
  }
  // The loop itself changed this flag. It goes back to false, as it stood when the hash was taken,
  // since no fire had been pressed to enter the arena.
  Slots[1].Alive = false;
  EXPECT_EQ(SimHash(), before);
  // The bound is inclusive: there is also a text for the state after the last lesson.
  for (int lesson = 0; lesson <= LessonCount; ++lesson) EXPECT_FALSE(LessonText(lesson).empty()) << lesson;
}
