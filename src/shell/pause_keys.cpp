#include "shell/pause_keys.h"

#include "core/state.h"
#include "platform/app.h"
#include "platform/key_codes.h"
#include "shell/editor_link.h"
#include "shell/input.h"
#include "shell/menu_action.h"
#include "shell/network.h"
#include "shell/pause.h"

void PauseKeys() {
  // A replay, and a network match whose exchange has stopped, have nothing to end: they leave.
  // The end screen answers Escape itself.
  const bool leaves = PlayingBack() || NetworkEnded();
  // A test-play of the editor leaves at once, back to the map where it was.
  if (KeyDown[VkEscape] && Mode == MatchMode::Local && EditorLink.TakeBack && EditorLink.TakeBack()) {
    KeyDown[VkEscape] = false;
    return;
  }
  if (KeyDown[VkEscape] && !InFrontEnd() && (leaves || !Match.MatchOver)) {
    KeyDown[VkEscape] = false;
    if (leaves) return MenuAction(MenuFrontEnd);
    // A network match not yet started has nothing to ask about.
    if (NetworkLobby()) return NetworkLeave();
    Pause.EndQuestion = !Pause.EndQuestion;
    // The end of a network match is every machine's: it ends after the frames already given.
    if (!Pause.EndQuestion) OverNetwork() ? NetworkLeave() : void(Match.MatchOver = true);
  }
  if (MayPause()) {
    const bool letterFree = !KeyBoundByLocalPlayer(KeyOf('P'));
    if (KeyDown[VkPause] || (letterFree && KeyDown[KeyOf('P')])) {
      KeyDown[VkPause] = false;
      if (letterFree) KeyDown[KeyOf('P')] = false;
      Pause.ByKey = !Pause.ByKey;
    }
  }
  Pause.ByFocus = MayPause() && !AppHasFocus();
  if (!MatchStandsStill()) ForgetStillPicture();
}
