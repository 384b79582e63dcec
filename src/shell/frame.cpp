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
#include "shell/player_hints.h"
#include "shell/replay_viewer.h"
#include "shell/settings.h"
#include "shell/pause.h"
#include "world/background.h"
#include "world/doors.h"
#include "world/pickups.h"
#include "world/powerups.h"

TForm1* Form1 = nullptr;

void TForm1::timer_run() {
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
    if (!Match.MatchOver) {
      // A front end without a replay to show has no player: sampling would eat the menu's
      // right clicks.
      if (!PlayingBack() && !InFrontEnd() && Match.SlotKind[1] == SlotHuman) {
        const int locals = Match.SlotKind[2] == SlotHuman ? 2 : 1;
        if (locals == 2) ReadTwoKeyboardPlayers();
        else ReadOneKeyboardPlayer();
        for (int i = 1; i <= locals; ++i) TakeAim(i);
      }
      for (int i = 1; i <= MaxSlots; ++i) {
        if (Match.SlotKind[i] != SlotComputer) continue;
        RunBot(i);
        TakeAim(i);
      }
    }
    // 7.
    RunFrame();
    // 33.
    EndOfFrameRelease();
  } else {
    // 6b, 7 and 33 for each frame whose input every machine has given.
    NetworkTick();
  }
}

void TForm1::RunFrame() {
  // 8. Match clock and limits.
  if (Match.MatchClockRunning) {
    Match.FrameCounter += 1;
    if (Match.FrameCounter == FrameCounterWrap) Match.FrameCounter = 0;
    CheckLimits();
  }
  // 9. Match-over hold.
  if (Match.MatchOver) {
    HoldScorePanelOpen();
    if (RecordedMatch()) {
      ReplayNameFieldVisible = true;
      ReplayNameFieldX = 350;
      ReplayNameFieldY = 460;
    }
    ReleaseAllInputs();
  }
  // 10..11.
  if (ReplayRunning()) ReplayFrameStep();
  RespawnPass();
  // 12. Drawing starts from the background picture.
  CopyBackgroundToScreen();
  // 13..15.
  if (Match.MatchOver) EndOfMatchButtons();
  ComputeVisibility();
  MarkShotVisibility();
  MarkProjectileVisibility();
  ControlStep();
  // 16..17. Deaths and movement, slot by slot.
  FighterLoop();
  // 18..21.
  GameTypeObjects();
  DrawHitMarks();
  CountDownHitMarks();
  CapAmmunition();
  DrawFighters();
  if (Match.GameType == GameCaptureTheFlag) DrawCarriedFlags();
  DrawFrontHands();
  ReturnFlags();
  if (!InFrontEnd() && !ReplayNameFieldVisible) DrawStatusPanels();
  if (Match.GameType == GameHeads) UpdateHeads();
  // 22..28.
  ItemsPass();
  DoorsPass();
  AmmoPickupsPass();
  UpdateGibs();
  DrawHumanMarkers();
  if (!ReplayNameFieldVisible) DrawLocalPlayerMarks();
  DrawAimingMarks();
  WeaponSoundsAndDelays();
  UpdateScorePanel();
  HeldBulletGunPass();
  // 29..31.
  UpdateBullets();
  ReplayNameFieldAndCursor();
  UpdateRocketBlasts();
  UpdateRockets();
  UpdateGrenadeBlasts();
  UpdateGrenades();
  UpdateOrbs();
  UpdateOrbSparks();
  FlagParticlesAndControlPoints();
  UpdateGrenadeSmoke();
  UpdateRocketSmoke();
  // 30.
  UpdateBlood();
  if (!ViewAll) DrawViewOutline();
  UpdateCasings();
  PowerUpAuras();
  DrawTraces();
  UpdateBolts();
  TextOverlay();
  DrawPlayerHints();
  DrawKillMessages();
  // A network match runs on under its question.
  DrawEndQuestion();
  DrawNetworkPanel();
  // 32. In the front end the tick flips after the menu; the viewer leaves out the frames it
  // plays on the way.
  if (!InFrontEnd()) PresentFrame();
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
