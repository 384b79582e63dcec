// One frame of the game: the 33 phases of timer_run, and the tick that drives them.
#include "actors/damage.h"
#include "actors/control_step.h"
#include "actors/fighter_draw.h"
#include "actors/heads.h"
#include "actors/movement.h"
#include "actors/slots.h"
#include "actors/visibility.h"
#include "actors/weapons.h"
#include "arena/passes.h"
#include "bots/bots.h"
#include "core/components.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "effects/particles.h"
#include "effects/projectiles.h"
#include "platform/dxplay.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "replay/files.h"
#include "replay/frames.h"
#include "rules/flags.h"
#include "rules/game_types.h"
#include "rules/limits.h"
#include "rules/rounds.h"
#include "rules/score_panel.h"
#include "shell/end_screen.h"
#include "shell/form.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/network.h"
#include "shell/passes.h"
#include "shell/replay_viewer.h"
#include "shell/settings.h"
#include "shell/simulate.h"
#include "shell/pause.h"
#include "world/background.h"
#include "world/doors.h"
#include "world/pickups.h"
#include "world/powerups.h"

TForm1* Form1 = nullptr;

void TForm1::timer_run(bool seen) {
  if (!DXDraw1.CanDraw()) return;
  // 2. Quit request; the rest of the frame still runs.
  if (KeyDown[VkQuitRequest]) {
    KeyDown[VkQuitRequest] = false;
    QuitPath();
  }
  // 3. Space toggles the diagnostic overlay.
  if (KeyDown[VkSpace]) {
    DebugOverlay = !DebugOverlay;
    ViewAll = true;
    KeyDown[VkSpace] = false;
  }
  // 4. Escape leaves the replay behind the main menu for a fresh one (the screens behind it
  // answer it themselves); in a match it asks first. The pause keys and the window's focus may
  // hold the match: a match standing still samples nothing and runs no frame.
  if (KeyDown[VkEscape] && InFrontEnd() && MenuScreen == 1) {
    KeyDown[VkEscape] = false;
    MenuAction(MenuFrontEnd);
  }
  PauseKeys();
  if (MatchStandsStill()) return DrawStillFrame();
  // M mutes and unmutes the sound, unless a local player has it bound or a box takes letters.
  if (KeyDown[KeyOf('M')] && !EditActive && !KeyBoundByLocalPlayer(KeyOf('M'))) {
    KeyDown[KeyOf('M')] = false;
    Volumes.Mute = !Volumes.Mute;
    ApplyVolumes();
  }
  // 5. The key left of 1 folds or unfolds the score panel.
  if (KeyDown[VkTilde]) {
    KeyDown[VkTilde] = false;
    ToggleScorePanel();
  }
  // 6a / 6b. Input.
  if (!OverNetwork()) {
    NetHold = 1;
    FrameInputs in;
    in.Drawn = seen;
    // A front end without a replay to show has no player: sampling would eat the menu's
    // right clicks.
    if (!Match.MatchOver && !PlayingBack() && !InFrontEnd()) {
      in.Humans = Match.SlotKind[2] == SlotHuman ? 2 : 1;
      for (int i = 1; i <= in.Humans; ++i) in.Human[i] = FighterInputs[i];
      if (in.Humans == 2) ReadTwoKeyboardPlayers(in.Human);
      else ReadOneKeyboardPlayer(in.Human);
    }
    ReadPlayedFrame(in.Played);
    // 7..33.
    SimulateFrame(in);
    WriteFrameRecord();
    // A frame nobody sees drops its picture and its sounds.
    if (!seen) return;
    DrawFrame();
    DrawEndQuestion();
    PlayFrameSounds();
    // 32. In the front end the tick flips after the menu.
    if (!InFrontEnd()) PresentFrame();
  } else {
    // 6b, 7 and 33 for each frame whose input every machine has given.
    NetworkTick();
  }
}

void TForm1::FirstTick() {
  try {
    MenuAction(FirstAction);
    Timer.Tag = 1;
  } catch (const InOutError& e) {
    ReportError(e.what());
    StartFailed = FirstAction != MenuFrontEnd;
    FirstAction = MenuFrontEnd;
    Timer.Enabled = true;
  }
  // A network match the command line named (no dialog) that did not open has failed too.
  if (FirstAction == MenuNetworkMatch && DXPlay1.Preset && !OverNetwork()) StartFailed = true;
  // A start from the command line that fails ends the program with a failure.
  if (StartFailed) QuitPath();
}

void TForm1::TimerTimer() {
  Tick();
  // Escape is one press: a screen that did not want it leaves it for nobody.
  KeyDown[VkEscape] = false;
  ReleaseTapsAfterTick();
}

void TForm1::Tick() {
  if (Timer.Tag == 0) FirstTick();
  // What the other machine sent arrives between two frames.
  DXPlay1.Pump();
  try {
    if (ViewerActive()) ViewerTick(*this);
    else timer_run();
  } catch (const InOutError& e) {
    // The rest of this frame is abandoned; the next tick starts fresh.
    ReportError(e.what());
  }
  // The replay behind the menus starts again at its end rather than standing there.
  if (Mode == MatchMode::FrontEndReplay && Replay.Ended) {
    try {
      MenuAction(MenuFrontEnd);
    } catch (const InOutError& e) {
      ReportError(e.what());
    }
  }
  if (!InFrontEnd() || !DXDraw1.CanDraw()) return;
  if (MenuSlide > 0) MenuSlide -= 2;
  Surface& screen = DXDraw1.Back;
  screen.SetPenColor(40, 40, 40);
  for (int y = 0; y <= 478; y += 2) {
    screen.MoveTo(0, y);
    screen.LineTo(639, y);
  }
  try {
    RunMenu();
    DXImageList1.Draw(screen, "cursor", MouseX, MouseY, 0);
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  DXDraw1.Flip();
}

void TForm1::QuitPath() {
  try {
    CloseReplayFiles();
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  // The other machines are told before the link goes.
  NetworkQuit();
  DXTimer1.Enabled = false;
  Timer.Enabled = false;
  Mode = ModeAfterQuit(Mode);
  AppTerminate();
}
