#include "shell/frame_keys.h"

#include "core/components.h"
#include "core/state.h"
#include "platform/key_codes.h"
#include "rules/score_panel.h"
#include "shell/editor_link.h"
#include "shell/form.h"
#include "shell/input.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/pause.h"
#include "shell/pause_keys.h"
#include "shell/settings.h"

bool FrameKeys() {
  if (!DXDraw1.CanDraw()) return false;
  // 2. Quit request; the rest of the frame still runs.
  if (KeyDown[VkQuitRequest]) {
    KeyDown[VkQuitRequest] = false;
    Form1->QuitPath();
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
  if (KeyDown[VkEscape] && InFrontEnd() && MenuScreen == ScreenMainMenu) {
    KeyDown[VkEscape] = false;
    MenuAction(MenuFrontEnd);
  }
  PauseKeys();
  // Escape has ended a test-play: the editor draws the next tick.
  if (EditorShowing()) return false;
  if (MatchStandsStill()) {
    DrawStillFrame();
    return false;
  }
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
  return true;
}
