#include "shell/pause.h"

#include <algorithm>
#include <string>

#include "core/state.h"
#include "platform/app.h"
#include "platform/key_codes.h"
#include "platform/surface.h"
#include "shell/input.h"

PauseState Pause{};

namespace {
// The frame the pause fell on, so every still tick draws its notice over a clean picture.
Surface StillPicture;
bool StillPictureTaken = false;

void Box(int32_t y, const std::string& first, const std::string& second) {
  Surface& s = DXDraw1.Back;
  const int32_t w = std::max(CanvasTextWidth(first), CanvasTextWidth(second)) + 28;
  const int32_t x = (640 - w) / 2;
  s.FillRect(x, y, w, 52, Rgb565(200, 200, 200));
  s.FillRect(x + 1, y + 1, w - 2, 50, Rgb565(20, 24, 40));
  s.TextOut(x + 14, y + 8, first, 230, 230, 240);
  s.TextOut(x + 14, y + 30, second, 0, 205, 0);
}
}  // namespace

void ForgetStillPicture() { StillPictureTaken = false; }

void ClearPause() {
  Pause = {};
  StillPictureTaken = false;
}

// A replay being watched has the viewer's own pause (shell/replay_viewer.h).
bool MayPause() { return Mode == MatchMode::Local && !Match.MatchOver; }

bool MatchStandsStill() { return MayPause() && (Pause.ByKey || Pause.ByFocus || Pause.EndQuestion); }

bool AnswerEndQuestion(int32_t key) {
  if (!Pause.EndQuestion || key == VkEscape) return false;
  // Modifiers alone come with the keys players hold anyway.
  if (key == VkShift || key == VkCtrl || key == VkAlt) return false;
  Pause.EndQuestion = false;
  return true;
}

void DrawEndQuestion() {
  if (Pause.EndQuestion) Box(206, "End the match?", "Escape: end, any other key: resume");
}

void DrawStillFrame() {
  if (!DXDraw1.CanDraw()) return;
  if (!StillPictureTaken) {
    StillPicture = DXDraw1.Back;
    StillPictureTaken = true;
  }
  DXDraw1.Back = StillPicture;
  if (Pause.EndQuestion) DrawEndQuestion();
  else if (Pause.ByFocus) Box(206, "Paused", "The window is in the background; the match waits for you.");
  else Box(206, "Paused", std::string("The match goes on with Pause") + (KeyBoundByLocalPlayer(KeyOf('P')) ? "." : " or P."));
  DXDraw1.Flip();
}
