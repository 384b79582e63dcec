// What a player handles around the arena: taps, the window's scaling, the volume, the game
// controllers and the settings that keep them.
#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "actors/damage.h"
#include "actors/kill_log.h"
#include "actors/slots.h"
#include "core/fighter_input.h"
#include "core/vocabulary.h"
#include "game_fixture.h"
#include "platform/gamepad.h"
#include "platform/key_codes.h"
#include "platform/scaling.h"
#include "platform/sound.h"
#include "replay/sim_state.h"
#include "rules/flags.h"
#include "rules/rounds.h"
#include "shell/input.h"
#include "shell/menu_state.h"
#include "shell/passes.h"
#include "shell/settings.h"

namespace {
// Returns the largest absolute sample, so a negative swing counts as much as a positive one; an
// empty mix gives 0.
float Peak(const std::vector<float>& mix) {
  float peak = 0;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  return peak;
}
}  // namespace

// Both the press and the release arrive before the next Tick, so the state at the moment of
// sampling is already "up". The press must be remembered for one sample and the release applied
// only afterwards, or quick taps would be lost.
TEST_F(GameTest, ATapInsideOneTickIsSampled) {
  MenuAction(MenuStartDeathMatch);
  // The braces fill the keys, then the mouse flag, then the pad number. Entry 0 of the keys is a
  // placeholder, so A, W and D land on left, jump and right. Fire has no key here, so it can come
  // only from the mouse click.
  Oneplayer = KeyBindingSet{{VkNone, KeyOf('A'), KeyOf('W'), KeyOf('D'), VkNone, VkNone, VkNone, VkNone}, true, 0};
  Tick(2);
  Form1->FormKeyDown(KeyOf('W'));
  Form1->FormKeyUp(KeyOf('W'));
  Form1->DXDraw1MouseDown(0);
  Form1->DXDraw1MouseUp(0);
  Tick();
  EXPECT_TRUE(FighterInputs[1].Buttons[ControlJump]) << "a key pressed and let go between two ticks";
  EXPECT_TRUE(FighterInputs[1].Buttons[ControlFire]) << "a click between two ticks";
  Tick();
  EXPECT_FALSE(FighterInputs[1].Buttons[ControlJump]) << "the release follows at the next tick";
  EXPECT_FALSE(FighterInputs[1].Buttons[ControlFire]);
  // A key held across ticks lets go at once.
  Form1->FormKeyDown(KeyOf('D'));
  // This tick samples the press, so there is nothing left to hold back and the release below
  // clears KeyDown without waiting for another tick.
  Tick();
  Form1->FormKeyUp(KeyOf('D'));
  EXPECT_FALSE(KeyDown[KeyOf('D')]);
}

// Calls the sampling function directly instead of Tick, so that each call is exactly one sample.
// Two wheel steps before the first sample still give a single change: the first read uses them up
// and the second finds nothing.
TEST_F(GameTest, TheMouseWheelChangesWeaponOnce) {
  MenuAction(MenuStartDeathMatch);
  Oneplayer.Mouse = true;
  Tick(2);
  Form1->DXDraw1MouseWheel(-1);
  Form1->DXDraw1MouseWheel(-1);
  ReadOneKeyboardPlayer();
  EXPECT_TRUE(FighterInputs[1].Buttons[ControlNextWeapon]);
  ReadOneKeyboardPlayer();
  EXPECT_FALSE(FighterInputs[1].Buttons[ControlNextWeapon]) << "one change per sample";
}

// A controller plugged in during the match walks, jumps, fires, changes weapon and aims the
// fighter, and pulling it out lets everything go.
TEST_F(GameTest, AVirtualGamepadDrivesAFighter) {
  MenuAction(MenuStartDeathMatch);
  // Mouse off and pad 1: the fighter listens to the first controller, and none of the bound keys
  // is pressed during the test.
  Oneplayer = KeyBindingSet{{VkNone, KeyOf('A'), KeyOf('W'), KeyOf('D'), VkNone, VkNone, VkNone, VkNone}, false, 1};
  Tick(2);
  // Started before the virtual device exists, so the pad has to be noticed by a later Tick and not
  // by the start itself.
  GamepadsStart();
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // With as many axes and buttons as SDL's controller enumerations have, those enumerators can be
  // used below directly as joystick axis and button numbers.
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = "Test pad";
  const int device = SDL_JoystickAttachVirtualEx(&d);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr);
  Tick();
  ASSERT_TRUE(GamepadState(1).Connected) << "plugged in during the match";
  // Virtual values take effect only at SDL's next joystick update, so nothing set here is visible
  // before the Tick that follows. On SDL's vertical axes negative is up, hence -32767 for the
  // right stick.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, -32767);
  Tick();
  // Points into the live input record, so the checks after later ticks read the new values through
  // the same pointer.
  const bool* b = FighterInputs[1].Buttons;
  EXPECT_TRUE(b[ControlRight]);
  EXPECT_TRUE(b[ControlJump]);
  EXPECT_TRUE(b[ControlFire]);
  EXPECT_FALSE(b[ControlLeft]);
  EXPECT_EQ(FighterInputs[1].Aim, 1) << "the right stick up aims straight up";
  const double x = Slots[1].X;
  Tick(5);
  EXPECT_FALSE(b[ControlNextWeapon]) << "a held shoulder changes weapon once";
  // The movement is checked only for a living fighter, as a dead one does not walk.
  if (Slots[1].Alive) {
    EXPECT_GT(Slots[1].X, x) << "the fighter walks right";
  }
  // The test's own handle is closed before the device is detached; the Tick after that is what
  // lets the game see the pad go.
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  Tick();
  EXPECT_FALSE(GamepadState(1).Connected);
  EXPECT_FALSE(b[ControlRight] || b[ControlJump] || b[ControlFire]);
}

// Without fit the picture grows by whole factors only: 1920x1080 holds 640x480 twice, giving
// 1280x960 with borders of (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. With fit the tighter
// side decides: 1366x768 allows 768 / 480 = 1.6, giving 1024x768 at x 171.
TEST(Scaling, WindowSizesGivePictureRectanglesAndMouseMapsBack) {
  struct {
    int w, h;
    bool fit;
    PictureRect r;
  } cases[] = {{640, 480, false, {0, 0, 640, 480}},      {1366, 768, false, {363, 144, 640, 480}},
               {1366, 768, true, {171, 0, 1024, 768}},   {1920, 1080, false, {320, 60, 1280, 960}},
               {1920, 1080, true, {240, 0, 1440, 1080}}, {1280, 1200, false, {0, 120, 1280, 960}},
               {800, 1000, true, {0, 200, 800, 600}},    {320, 240, false, {0, 0, 320, 240}} /* too small: shrinks */};
  for (const auto& c : cases) {
    const PictureRect r = PictureRectFor(c.w, c.h, c.fit);
    // Compared as vectors so that a failure prints all four numbers together.
    EXPECT_EQ(std::vector<int>({r.X, r.Y, r.W, r.H}), std::vector<int>({c.r.X, c.r.Y, c.r.W, c.r.H}))
        << c.w << "x" << c.h << (c.fit ? " fit" : "");
  }
  int x, y;
  const PictureRect r = PictureRectFor(1366, 768, true);
  // The last window pixel inside the picture must map to the last picture pixel: 1023 * 640 / 1024
  // is 639.375 and 767 * 480 / 768 is 479.375, both cut to whole pixels.
  WindowToPicture(r, 171 + 1023, 767, x, y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
  WindowToPicture(r, 171 + 512, 384, x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  WindowToPicture(r, 10, -5, x, y);
  EXPECT_EQ(x, 0) << "the black border holds to the picture's edge";
  EXPECT_EQ(y, 0);
  // At factor 2 the offset 1279 gives 639.5, which must be cut to 639; rounding up would give 640,
  // one past the picture's edge.
  WindowToPicture(PictureRectFor(1920, 1080, false), 320 + 1279, 60 + 2, x, y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 1);
}

// Gives each test a settings file in a temporary folder and puts the global volumes back
// afterwards, so that a muted or quiet test does not silence the ones that run after it.
class SettingsKept : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time out of each other's folder. Dir
  // must stay declared before Path, which is built from it.
  std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("fragkeep-" + std::to_string(::getpid()));
  std::string Path = (Dir / "kvsetup.ini").string();
  void SetUp() override { std::filesystem::create_directories(Dir); }
  void TearDown() override {
    std::filesystem::remove_all(Dir);
    Volumes = {};
    ApplyVolumes();
  }
};

// The starting keys used to be set after the file was read, so a first player's own left, jump
// and right were lost at every start.
TEST_F(SettingsKept, APlayersBindingsPadAndVolumeOutliveARestart) {
  // SetUp makes only the folder, so this read finds no file; the changes below are made on top of
  // what it leaves.
  ReadSettings(Path);
  Oneplayer.Keys[BindLeft] = KeyOf('J');
  Oneplayer.Keys[BindJump] = KeyOf('I');
  Oneplayer.Keys[BindRight] = KeyOf('L');
  Oneplayer.Mouse = false;
  Twoplayers2.Pad = 2;
  Volumes = {40, 70, true, 30};
  ScaleToFit = true;
  WriteSettings(Path);
  // Wipes the globals between writing and reading, so the checks below can pass only on values
  // that came back from the file.
  Oneplayer = Twoplayers2 = KeyBindingSet{};
  Volumes = {};
  ScaleToFit = false;
  ReadSettings(Path);
  EXPECT_EQ(Oneplayer.Keys[BindLeft], KeyOf('J'));
  EXPECT_EQ(Oneplayer.Keys[BindJump], KeyOf('I'));
  EXPECT_EQ(Oneplayer.Keys[BindRight], KeyOf('L'));
  EXPECT_FALSE(Oneplayer.Mouse);
  EXPECT_EQ(Twoplayers2.Pad, 2);
  EXPECT_EQ(Volumes.Master, 40);
  EXPECT_EQ(Volumes.Effects, 70);
  EXPECT_TRUE(Volumes.Mute);
  EXPECT_EQ(Volumes.Music, 30);
  EXPECT_TRUE(ScaleToFit);
  std::ifstream in(Path);
  // The key names are checked in the text as well, since a renamed key would still survive a write
  // and read by the same program.
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("volume=40"), std::string::npos) << text;
  EXPECT_NE(text.find("music=30"), std::string::npos) << text;
}

// The stored volume scales what the mixer writes: 50 halves the amplitude, 0 is silent, and the
// effects volume applies to the match's sounds on top of it.
TEST_F(SettingsKept, TheStoredVolumeScalesTheMix) {
  ASSERT_TRUE(AudioOpen(true));
  WaveList list;
  // 8192 of 32768 is a quarter of full scale, which is the 0.25 expected at full volume. The 400
  // samples at 22050 Hz become 800 frames at 44100 Hz.
  list.Assign({Wave{"shot", 22050, std::vector<int16_t>(400, 8192)}});
  // Writes a settings file, reads it, plays one sound and returns the peak of what was mixed. The
  // temporary stream closes at the end of its statement, so the text is on disk before
  // ReadSettings opens it.
  auto mixAt = [&](const char* file, bool effect) {
    std::ofstream(Path) << file;
    ReadSettings(Path);
    if (effect) list.PlayEffect("shot", 0, 0);
    else list.Play("shot", 0, 0);
    std::vector<float> out;
    AudioRenderHeadless(1000, &out);  // the whole sound: 800 frames at 44100 Hz
    return Peak(out);
  };
  const float full = mixAt("", false);
  EXPECT_NEAR(full, 0.25f, 1e-5);
  EXPECT_NEAR(mixAt("[Sound]\nvolume=50\n", false), full / 2, 1e-5);
  EXPECT_EQ(mixAt("[Sound]\nvolume=0\n", false), 0.0f);
  EXPECT_EQ(mixAt("[Sound]\nvolume=100\nmute=1\n", false), 0.0f);
  // Half of a half: 0.25 * 0.5 * 0.5 = 0.0625. This file does not mention mute, so the mute of the
  // file before it must not linger.
  EXPECT_NEAR(mixAt("[Sound]\nvolume=50\neffects=50\n", true), full / 4, 1e-5);
  EXPECT_NEAR(mixAt("[Sound]\nvolume=50\neffects=50\n", false), full / 2, 1e-5) << "a menu sound is no effect";
  AudioClose();
}

// Every kind of message the match writes, newest first, four at most, each for about three
// seconds of frames; the deaths are counted and nothing simulated is touched.
TEST_F(GameTest, KillMessagesForEveryKindOfDeathCaptureAndRound) {
  MenuAction(MenuStartDeathMatch);
  Match.GameType = GameTeam;
  // Slots 1 and 2 form team 1, slots 3 and 4 team 2, so the cases below can tell a frag from a
  // teammate's death.
  for (int i = 1; i <= 4; ++i) {
    Match.SlotKind[i] = i == 1 ? SlotHuman : SlotComputer;
    Slots[i].Team = static_cast<uint8_t>(i <= 2 ? 1 : 2);
    Slots[i].Alive = true;
    Slots[i].Health = 100;
  }
  // Causes one death the way the match does: damage first, which notes the weapon, then the
  // killer, then the death. A weapon of -1 stands for splash, where the weapon comes from the
  // killer's hand. The victim is made alive again so that later cases can use it.
  auto kill = [](int victim, int killer, int weapon) {
    if (weapon >= 0) {
      HitByWeapon(killer, victim, weapon);
    } else {
      Slots[killer].Weapon = RocketLauncher;
      RawDamage(victim, killer, 1);  // a blast's splash
    }
    Slots[victim].Killer = killer;
    FighterDeath(victim);
    Slots[victim].Alive = true;
  };
  struct {
    int victim, killer, weapon;
    KillMessage want;
  } cases[] = {
      {3, 1, Shotgun, {KillFrag, 1, 3, Shotgun, 0, 0}},
      {2, 2, GrenadeLauncher, {KillSuicide, 2, 2, GrenadeLauncher, 0, 0}},
      {2, 1, RailGun, {KillTeammate, 1, 2, RailGun, 0, 0}},
      {4, 0, BoltPistol, {KillSuicide, 4, 4, BoltPistol, 0, 0}} /* no known source */,
      {1, 3, OrbArc, {KillFrag, 3, 1, OrbCannon, 0, 0}},
      {1, 4, -1, {KillFrag, 4, 1, RocketLauncher, 0, 0}} /* splash: the killer's weapon in hand */,
  };
  for (const auto& c : cases) {
    kill(c.victim, c.killer, c.weapon);
    const KillMessage& m = KillLog.Messages[0];
    EXPECT_EQ(std::vector<int32_t>({m.Kind, m.Actor, m.Victim, m.Weapon, m.Ticks}),
              std::vector<int32_t>({c.want.Kind, c.want.Actor, c.want.Victim, c.want.Weapon, KillMessageTicks}))
        << "victim " << c.victim << " killer " << c.killer;
  }
  // Counted by victim: the cases kill 3, 2, 2, 4, 1 and 1, so slots 1 to 4 have 2, 2, 1 and 1
  // deaths.
  EXPECT_EQ(std::vector<int32_t>(KillLog.Deaths + 1, KillLog.Deaths + 5), std::vector<int32_t>({2, 2, 1, 1}));
  EXPECT_EQ(KillLog.Messages[3].Victim, 2) << "four kept, the oldest gone";

  // A flag brought home.
  Match.GameType = GameCaptureTheFlag;
  // Moves everyone away from both flags, so only the fighter placed below can trigger anything.
  for (int i = 1; i <= 4; ++i) Slots[i].X = Slots[i].Y = 300;
  Flags[1].Column = Flags[1].Row = Flags[2].Row = 5;
  Flags[2].Column = 40;
  // Slot 3 of team 2 carries flag 1 while its own flag is at home. Cells are 10 pixels wide, so
  // its position of 400, 50 is column 40, row 5, where flag 2 stands.
  Flags[1].Carrier = 3;
  Flags[2].Carrier = 0;
  Slots[3].X = 400;
  Slots[3].Y = 50;
  UpdateFlags();
  EXPECT_EQ(KillLog.Messages[0].Kind, KillCapture);
  EXPECT_EQ(KillLog.Messages[0].Actor, 3);
  // The last fighter standing ends the Rocket Arena round.
  Match.GameType = GameRocketArena;
  for (int i = 1; i <= MaxSlots; ++i) Slots[i].Alive = i == 2;
  Match.FrameCounter = 300;
  RespawnPass();
  EXPECT_EQ(KillLog.Messages[0].Kind, KillRoundEnd);
  EXPECT_EQ(KillLog.Messages[0].Actor, 2);

  // Drawn for about three seconds, and the drawing changes nothing simulated.
  const uint64_t hash = SimHash();
  // Each draw takes one tick off a message, so one draw fewer than its lifetime leaves exactly 1.
  for (int f = 0; f < KillMessageTicks - 1; ++f) DrawKillMessages();
  EXPECT_EQ(KillLog.Messages[0].Ticks, 1);
  DrawKillMessages();
  for (const KillMessage& m : KillLog.Messages) EXPECT_EQ(m.Ticks, 0);
  EXPECT_EQ(SimHash(), hash);
  MenuAction(MenuStartDeathMatch);
  EXPECT_EQ(KillLog.Deaths[1], 0) << "a new match starts with none";
}
