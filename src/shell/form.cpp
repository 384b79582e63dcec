#include "shell/form.h"

#include "core/fighters.h"
#include "actors/movement.h"
#include "actors/visibility.h"
#include "actors/weapon_tables.h"
#include "assets/catalogue.h"
#include "assets/gallery.h"
#include "core/components.h"
#include "core/random.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/errors.h"
#include "platform/key_codes.h"
#include "replay/files.h"
#include "shell/input.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/net_chat.h"
#include "shell/network.h"
#include "shell/passes.h"
#include "shell/pause.h"
#include "shell/settings.h"
#include "shell/setup_memory.h"

TForm1::TForm1() {
  Timer.Interval = 30;
  // A window in the background holds a local match itself and says so (shell/pause.h); a
  // network match and the menus go on.
  Timer.ActiveOnly = false;
  Timer.Enabled = true;
  Timer.OnTimer = [this] { TimerTimer(); };
}

void TForm1::be() {
  ConnectSessionHandlers();
  BuildSpriteLibrary(DXImageList1);
  for (const std::string& problem : ApplyPictureOverrides(DXImageList1, "gfx")) ReportError(problem);
  // 1.
  LocalNames[1] = "Player1";
  LocalNames[2] = "Player2";
  ReplayName = "Repname";
  // 2..4.
  BuildLetterByKey();
  ViewAll = true;
  MeatLevel = 4;
  // 5. The starting keys come with the file where it binds nothing (shell/settings.h).
  ReadSettings();
  LoadSetupMemory();
  // 6..9.
  for (int i = 1; i <= 8; ++i) WeaponAvailable[i] = true;
  ReplayList.assign(1, LastReplayName);
  SelectedReplay = 0;
  SetMenuDefaults();
  Match.GameType = GameDeathMatch;
  // 10. Without sounds the game still runs, silent.
  try {
    if (LoadsSounds) DXWaveList1.LoadFromFile("sound/kvols.snd");
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  // 11..13.
  MouseLeft = false;
  BuildLineOfSightTables();
  BuildAimTable();
  Randomize();
  // 14.
  Mode = MatchMode::FrontEnd;
  Match.HumanCount = 1;
  Match.ComputerCount = 0;
  // 15.
  for (int i = 1; i <= MaxSlots; ++i) {
    Slots[i].Colour = 1;
    Slots[i].HasWeapon[BoltPistol] = true;
    Slots[i].Team = static_cast<uint8_t>(i);
    PlayerNames[i] = i == 1 ? "BrownOwlet" : "Computer" + std::to_string(i - 1);
  }
  // 16. No map yet: this only gives the state a defined shape before the first tick.
  StartMatch();
}

namespace {
// A held key repeats its press; Escape acts once per press.
bool EscapeHeld = false;
}  // namespace

void TForm1::FormKeyDown(int key) {
  if (key == VkEscape) {
    if (EscapeHeld) return;
    EscapeHeld = true;
  }
  if (AnswerEndQuestion(key)) return;
  // The chat's open line takes every key; T opens it where no player binds T.
  if (OverNetwork() && !NetworkLobby() && ChatKeyDown(key)) return;
  // Escape gives up a waiting binding: bound to a move it would end every match at once.
  if (key == VkEscape && RebindIndex != 0) {
    RebindIndex = 0;
    return;
  }
  if (RebindIndex >= 1 && RebindIndex <= 27 && RebindIndex % 10 >= BindLeft && RebindIndex % 10 <= BindNextWeapon)
    RebindKey(RebindIndex, key);
  PressKey(key);
}

void TForm1::FormKeyUp(int key) {
  if (key == VkEscape) EscapeHeld = false;
  ReleaseKey(key);
}

void TForm1::DXDraw1MouseMove(int x, int y) {
  MouseX = x;
  MouseY = y;
}

void TForm1::DXDraw1MouseDown(int button) {
  // A click answers the end-of-match question with "resume" and does nothing else.
  if (AnswerEndQuestion(VkNone)) return;
  PressMouse(button);
}

void TForm1::DXDraw1MouseUp(int) { ReleaseMouse(); }

void TForm1::DXDraw1MouseWheel(int steps) { TurnMouseWheel(steps); }

void TForm1::DXDraw1InitializeSurface() { BackgroundSurface.Create(650, 490, 0); }

void TForm1::DXDraw1FinalizeSurface() { BackgroundSurface.Free(); }
