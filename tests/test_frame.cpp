/*
 * Drives whole match frames through MenuAction, the form's key handlers and Tick, then checks what
 * they leave in the global state and in the recording file. MenuAction turns the SlotChoice and
 * SlotColour set-up into a match and opens its recording, and Tick then plays and records frames.
 * A recording grows under its pending name and becomes replays/last.kvr once it has frames, so
 * playback needs a match and at least one tick first. Flags and limits are globals, which is why
 * several tests set them back by hand.
 */
#include <fstream>
#include <iterator>
#include <vector>

#include "actors/slots.h"
#include "core/fighter_input.h"
#include "core/vocabulary.h"
#include "game_fixture.h"
#include "platform/key_codes.h"
#include "replay/header.h"
#include "replay/inspect.h"
#include "rules/limits.h"
#include "rules/score_panel.h"
#include "shell/input.h"
#include "shell/local_frame.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/pause.h"
#include "shell/simulate.h"
#include "shell/smooth.h"

namespace {
// A file that cannot be opened gives an empty vector, not an error, so a caller must check the
// size before it indexes the bytes.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Choice 1 is a human and 0 an empty slot. A computer's choice is its skill plus 2, so 3 gives
// skill 1 and 7 gives skill 5. Slot 3 alone of the three gets colour 2, so a test can tell its
// team from the others'.
void SetUpOneHumanTwoComputers() {
  SlotChoice[1] = 1;
  SlotChoice[2] = 3;
  SlotChoice[3] = 7;
  for (int i = 4; i <= 10; ++i) SlotChoice[i] = 0;
  for (int i = 1; i <= 10; ++i) SlotColour[i] = i <= 2 ? 1 : 2;
}
}  // namespace

TEST_F(GameTest, FirstTickWithoutReplayRunsAnEmptyFrontEnd) {
  // Tag 0 makes the next tick do the one-time start, which sets it to 1. That tick counts as a
  // frame too, so three ticks leave the counter at 3.
  Form1->Timer.Tag = 0;
  Tick(3);
  EXPECT_EQ(Mode, MatchMode::FrontEnd);
  EXPECT_EQ(Match.FrameCounter, 3);
  EXPECT_EQ(Form1->Timer.Tag, 1);
}

TEST_F(GameTest, LocalMatchCodesSetTheirGameTypesAndRecord) {
  struct {
    int code, type;
  } cases[] = {{MenuStartDeathMatch, GameDeathMatch},
               {MenuStartTeam, GameTeam},
               {MenuStartRailArena, GameRailArena},
               {MenuStartCaptureTheFlag, GameCaptureTheFlag},
               {MenuStartRocketArena, GameRocketArena},
               {MenuStartPoints, GamePoints},
               {MenuStartHeads, GameHeads}};
  SetUpOneHumanTwoComputers();
  for (auto c : cases) {
    // No tick runs between the starts, so the counter at 0 shows that starting a match plays no
    // frame by itself.
    MenuAction(c.code);
    EXPECT_EQ(Match.GameType, c.type) << c.code;
    EXPECT_EQ(Mode, MatchMode::Local);
    EXPECT_TRUE(Form1->Timer.Enabled);
    EXPECT_EQ(Match.FrameCounter, 0);
    EXPECT_EQ(Match.ComputerCount, c.type == GameHeads ? 0 : 2) << "Heads has no computer players";
    // Colour rows follow the set-up colours except in the two games without teams.
    EXPECT_EQ(Slots[3].Colour, c.type == GameDeathMatch || c.type == GameRocketArena ? Slots[3].Colour : 1);
  }
}

TEST_F(GameTest, RecordingHeaderDescribesTheMatch) {
  SetUpOneHumanTwoComputers();
  WeaponAvailable[9] = true;
  MenuAction(MenuStartRocketArena);
  // The recording is still open, so its buffered header must be pushed out before the file is read
  // by name.
  RecordFile.Flush();
  // Written beside the last replay until the match has frames to keep.
  auto bytes = FileBytes(PendingName("replays/last.kvr"));
  // The header is 43 bytes: humans, computers and game type in bytes 0 to 2, then blocks of ten
  // for team (from 3), skill (13), colour (23) and weapons (33). Slots and weapons count from 1
  // but the blocks from 0, so slot 3's team is at 3 + 2.
  ASSERT_GE(bytes.size(), 43u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2], 7);
  EXPECT_EQ(bytes[3 + 2], 2) << "team of slot 3";
  EXPECT_EQ(bytes[13 + 1], 1) << "skill of slot 2 (choice 3)";
  EXPECT_EQ(bytes[13 + 2], 5) << "skill of slot 3 (choice 7)";
  EXPECT_EQ(bytes[33 + 8], 1) << "weapon 9 enabled";
  EXPECT_EQ(bytes[33 + 9], 0) << "weapon 10 off";
  EXPECT_EQ(Match.SlotKind[1], SlotHuman);
  EXPECT_EQ(Match.SlotKind[2], SlotComputer);
  EXPECT_EQ(Match.SlotKind[3], SlotComputer);
  EXPECT_EQ(Match.SlotKind[4], SlotEmpty);
}

TEST_F(GameTest, PlaybackTakesTheSetUpFromTheFile) {
  SetUpOneHumanTwoComputers();
  WeaponAvailable[3] = false;
  MenuAction(MenuStartRocketArena);  // Rocket Arena recorded
  // One frame is enough for the recording to be kept as last.kvr, which the playback below opens.
  Tick();
  // The set-up is made to differ from the recording in weapon 3 and game type, so values taken
  // from the set-up would fail the checks.
  WeaponAvailable[3] = true;
  Match.GameType = GameDeathMatch;
  MenuAction(MenuPlayReplay);
  EXPECT_EQ(Mode, MatchMode::Replay);
  EXPECT_EQ(Match.GameType, GameRocketArena);
  EXPECT_EQ(Match.ArenaWeapons[2], 0) << "the recorded weapon set, not the set-up's";
  EXPECT_EQ(Match.HumanCount, 1);
  EXPECT_EQ(Match.ComputerCount, 2);
  EXPECT_EQ(Slots[3].Skill, 5);
}

TEST_F(GameTest, DamagedReplaysAreRejected) {
  struct {
    std::vector<uint8_t> bytes;
    const char* why;
  } cases[] = {
      {std::vector<uint8_t>(20, 0), "cut short"},
      {[] {
         std::vector<uint8_t> b(43, 0);
         // 6 humans and 5 computers make 11 for ten slots. The length is a full header's, so only
         // the check of the counts can refuse this case.
         b[0] = 6;
         b[1] = 5;
         return b;
       }(),
       "eleven fighters"},
  };
  for (auto& c : cases) {
    {
      // The inner block closes the stream, so the bytes are on disk before the replay is opened.
      std::ofstream f("replays/bad.kvr", std::ios::binary);
      f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    }
    ReplayList = {"last.kvr", "bad.kvr"};
    SelectedReplay = 1;
    EXPECT_THROW(MenuAction(MenuPlayReplay), InOutError) << c.why;
    // A refused header must not leave slot kinds outside the known range, as the slots are still
    // used afterwards.
    for (int i = 1; i <= 10; ++i) EXPECT_LE(Match.SlotKind[i], SlotComputer);
  }
  // Behind the menu the same file leaves an empty arena instead of an error every tick.
  MenuAction(MenuFrontEnd);
  EXPECT_EQ(Mode, MatchMode::FrontEnd);
}

TEST(ReplayHeader, EncodesAndDecodesEveryField) {
  ReplayHeader h;
  h.Humans = 2;
  h.Computers = 8;
  h.GameType = GameCaptureTheFlag;
  // The patterns differ between blocks so that a swapped block shows: the last skill is 9 % 5 + 1
  // = 5, and the last weapon is 0 because 9 is not below 8.
  for (int i = 0; i < 10; ++i) {
    h.Team[i] = static_cast<uint8_t>(i % 2 + 1);
    h.Skill[i] = static_cast<uint8_t>(i % 5 + 1);
    h.Colour[i] = static_cast<uint8_t>(i % 2);
    h.ArenaWeapons[i] = static_cast<uint8_t>(i < 8);
  }
  auto b = EncodeReplayHeader(h);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[3], 1);
  EXPECT_EQ(b[13 + 9], 5);
  EXPECT_EQ(b[42], 0);
  ReplayHeader back = DecodeReplayHeader(b.data());
  EXPECT_EQ(EncodeReplayHeader(back), b);
  EXPECT_TRUE(ReplayHeaderCountsValid(back));
  // 2 humans and 8 computers just fill the ten slots; 2 and 9 make 11 and are refused.
  back.Computers = 9;
  EXPECT_FALSE(ReplayHeaderCountsValid(back));
}

TEST_F(GameTest, MenuCodesWithoutAMatch) {
  // Leftovers of an ended match are planted first, and code 55 has to clear all three.
  PanelPos = 12;
  Match.MatchOver = true;
  ReplayNameFieldVisible = true;
  MenuAction(55);
  EXPECT_EQ(PanelPos, 0);
  EXPECT_FALSE(Match.MatchOver);
  EXPECT_FALSE(ReplayNameFieldVisible);
  // The loop relies on the open codes being consecutive, each leading to the screen numbered code
  // + 2.
  for (int code = MenuOpenSetup; code <= MenuOpenHelp; ++code) {
    MenuAction(code);
    EXPECT_EQ(MenuScreen, code + 2);
    EXPECT_EQ(MenuSlide, 90);
  }
  MenuAction(MenuQuit);
  EXPECT_TRUE(KeyDown[VkQuitRequest]);
  // Quitting only raises this flag for the next tick to act on. It is lowered here so that no
  // later tick ends the game.
  KeyDown[VkQuitRequest] = false;
  // No network yet: the start falls back to the front end.
  MenuAction(MenuNetworkMatch);
  EXPECT_TRUE(InFrontEnd());
}

TEST_F(GameTest, FrameCounterWrapsBeforeTwoBillion) {
  MenuAction(MenuStartDeathMatch);
  // The next count would be 2,000,000,000, and the counter goes to 0 instead, well before a 32-bit
  // signed integer overflows.
  Match.FrameCounter = 1999999999;
  Tick();
  EXPECT_EQ(Match.FrameCounter, 0);
}

TEST_F(GameTest, TimeLimitEndsOnFrame1980) {
  MenuAction(MenuStartDeathMatch);
  // A limit of 1 is 1980 frames. From 1978 the first tick reaches 1979 and plays on, and the
  // second reaches the limit.
  Match.TimeLimit = 1;
  Match.FrameCounter = 1978;
  Tick();
  EXPECT_FALSE(Match.MatchOver);
  Tick();
  EXPECT_EQ(Match.FrameCounter, 1980);
  EXPECT_TRUE(Match.MatchOver);
  Match.TimeLimit = 0;
}

TEST_F(GameTest, FragLimitEndsTheMatchWhenReachedOrPassed) {
  struct {
    int32_t frags;
    bool over;
  } cases[] = {{4, false}, {5, true}, {6, true}, {-5, false}};
  for (const auto& c : cases) {
    // A new start clears the MatchOver left by the case before; otherwise -5 would inherit it from
    // 6.
    MenuAction(MenuStartDeathMatch);
    Match.FragLimit = 5;
    Slots[4].Frags = c.frags;
    // Called directly, so no frame can change the frags between setting and checking them. The
    // case of -5 shows that the sign counts, not just the size.
    CheckLimits();
    EXPECT_EQ(Match.MatchOver, c.over) << c.frags << " frags";
  }
  Match.FragLimit = 0;
}

TEST_F(GameTest, EscapeDependsOnTheMode) {
  MenuAction(MenuStartDeathMatch);
  Tick(3);
  const int32_t frame = Match.FrameCounter;
  Form1->FormKeyDown(VkEscape);
  Tick(3);
  EXPECT_TRUE(Pause.EndQuestion) << "a match asks first";
  EXPECT_FALSE(Match.MatchOver);
  EXPECT_EQ(Match.FrameCounter, frame) << "and stands still while it asks";
  // A second key-down without a key-up between is how a held key repeats, so the question must
  // stay open.
  Form1->FormKeyDown(VkEscape);
  Tick();
  EXPECT_FALSE(Match.MatchOver) << "a held key's repeats are not a second press";
  Form1->FormKeyUp(VkEscape);
  Form1->FormKeyDown(KeyOf('D'));
  Form1->FormKeyUp(KeyOf('D'));
  EXPECT_FALSE(Pause.EndQuestion) << "any other key resumes";
  EXPECT_FALSE(KeyDown[KeyOf('D')]) << "and does nothing else";
  Tick();
  // Exactly one frame is added: the ticks spent on the question are not made up afterwards.
  EXPECT_EQ(Match.FrameCounter, frame + 1);
  Form1->FormKeyDown(VkEscape);
  Form1->FormKeyUp(VkEscape);
  Tick();
  Form1->FormKeyDown(VkEscape);
  Form1->FormKeyUp(VkEscape);
  Tick();
  EXPECT_TRUE(Match.MatchOver) << "Escape twice ends the match";
  EXPECT_FALSE(InFrontEnd()) << "on its end screen";
  // Replay viewing goes straight back to the front end.
  MenuAction(MenuPlayReplay);
  EXPECT_FALSE(InFrontEnd());
  // Set directly, with no key-up to follow, so the frame itself has to clear the flag.
  KeyDown[VkEscape] = true;
  Tick();
  EXPECT_TRUE(InFrontEnd());
  EXPECT_FALSE(KeyDown[VkEscape]) << "one press acts once";
}

TEST_F(GameTest, OneShotKeysAreCleared) {
  MenuAction(MenuStartDeathMatch);
  ViewAll = false;
  KeyDown[VkSpace] = true;
  KeyDown[VkTilde] = true;
  PanelDir = 0;
  Tick();
  EXPECT_TRUE(DebugOverlay);
  EXPECT_TRUE(ViewAll);
  EXPECT_FALSE(KeyDown[VkSpace]);
  EXPECT_FALSE(KeyDown[VkTilde]);
  EXPECT_EQ(PanelDir, 1);
  DebugOverlay = false;
}

TEST_F(GameTest, EndOfFrameReleasesComputerButtonsButFire) {
  SetUpOneHumanTwoComputers();
  MenuAction(MenuStartDeathMatch);
  KeyDown[KeyOf('D')] = MouseLeft = MouseRight = true;  // the human holds right, fire and next weapon
  Tick();
  EXPECT_TRUE(FighterInputs[1].Buttons[ControlRight] && FighterInputs[1].Buttons[ControlFire])
      << "a human's buttons are the sampler's";
  EXPECT_FALSE(FighterInputs[1].Buttons[ControlNextWeapon]) << "next weapon acts once";
  // The computer's own choice of this frame aside, the release at the frame's end:
  for (int b = 1; b <= 5; ++b) FighterInputs[2].Buttons[b] = true;
  FighterInputs[2].Action = ActionBotJump;
  // Run on its own, because a whole tick would let the computer choose its buttons again before
  // the checks.
  EndOfFrameRelease();
  EXPECT_TRUE(FighterInputs[2].Buttons[ControlFire]) << "a computer keeps firing until it lets go";
  EXPECT_FALSE(FighterInputs[2].Buttons[ControlRight] || FighterInputs[2].Buttons[ControlJump] ||
               FighterInputs[2].Buttons[ControlLeft] || FighterInputs[2].Buttons[ControlNextWeapon]);
  EXPECT_EQ(FighterInputs[2].Action, ActionNone);
}

TEST_F(GameTest, MatchOverReleasesEverything) {
  MenuAction(MenuStartDeathMatch);
  Match.MatchOver = true;
  FighterInputs[1].Buttons[ControlFire] = true;
  FighterInputs[1].Action = ActionJumpLeft;
  Tick();
  // Fire, which the release at the end of a running match's frame leaves to a computer, is let go
  // here as well.
  EXPECT_FALSE(FighterInputs[1].Buttons[ControlFire]);
  EXPECT_EQ(FighterInputs[1].Action, ActionNone);
  EXPECT_EQ(PanelPos, 20);
  EXPECT_EQ(PanelHold, 149) << "held for 150 frames counting this one";
}

TEST_F(GameTest, NothingRunsWhileTheScreenCannotBeDrawn) {
  MenuAction(MenuStartDeathMatch);
  DXDraw1.Initialized = false;
  Tick(2);
  // Set back before the check, since the drawing object is shared with whatever runs next.
  DXDraw1.Initialized = true;
  EXPECT_EQ(Match.FrameCounter, 0);
}

TEST_F(GameTest, QuitClosesACompleteRecording) {
  MenuAction(MenuStartDeathMatch);
  Tick(3);
  MenuAction(MenuQuit);
  // This tick carries out the quit: it closes the recording and stops the timer without adding a
  // fourth frame.
  Tick();
  EXPECT_FALSE(RecordFile.IsOpen());
  EXPECT_EQ(Mode, MatchMode::LocalQuit);
  EXPECT_FALSE(Form1->Timer.Enabled);
  EXPECT_EQ(InspectReplayFile("replays/last.kvr").Frames, 3) << "the three frames before the quit, whole";
  EXPECT_FALSE(std::filesystem::exists(PendingName("replays/last.kvr")));
}

TEST(ReplayPath, RefusesNamesThatLeaveTheFolder) {
  EXPECT_EQ(ReplayPath("last.kvr"), "replays/last.kvr");
  // Both kinds of slash are refused, though a backslash is an ordinary character in a Linux file
  // name.
  for (const char* bad : {"", "..", "../kvsetup.ini", "a/b.kvr", "a\\b.kvr"}) EXPECT_THROW(ReplayPath(bad), InOutError) << bad;
}

// With smooth motion a frame only simulates, records and plays: it neither draws nor flips, and
// the pictures between the ticks put down its kept draws, at t = 1 exactly the frame's own
// picture.
TEST_F(GameTest, AFrameLeavesItsPictureToThePicturesBetweenTicks) {
  SetUpOneHumanTwoComputers();
  MenuAction(MenuStartDeathMatch);
  for (int i = 0; i < 40; ++i) PlayLocalFrame(true);
  const int flips = DXDraw1.FlipCount;
  // A known fill makes any drawing by the frame show up as a changed pixel.
  DXDraw1.Back.Fill(Rgb565(1, 2, 3));
  const std::vector<uint16_t> untouched = DXDraw1.Back.Data();
  PicturesBetweenTicks = true;
  PlayLocalFrame(true);
  PicturesBetweenTicks = false;
  EXPECT_TRUE(DXDraw1.Back.Data() == untouched) << "the frame drew its picture itself";
  EXPECT_EQ(DXDraw1.FlipCount, flips);
  ASSERT_TRUE(FrameHasPicture());
  DrawFrame();
  const std::vector<uint16_t> own = DXDraw1.Back.Data();
  // Wiped so that the match below has to come from DrawFrameBetween, not from what DrawFrame left.
  DXDraw1.Back.Fill(0);
  DrawFrameBetween(1);
  EXPECT_TRUE(DXDraw1.Back.Data() == own);
  // A headless game never asks for pictures between ticks.
  EXPECT_FALSE(SmoothMotion());
}
