#include "shell/smooth.h"

#include "core/state.h"
#include "platform/app.h"
#include "shell/crosshair.h"
#include "shell/network.h"
#include "shell/pause.h"
#include "shell/replay_viewer.h"
#include "shell/simulate.h"

int32_t SmoothRate = 1;

void ApplySmoothRate() { AppSetPictureRate(SmoothRate == 0 ? 0 : SmoothRate == 1 ? -1 : SmoothRate); }

bool SmoothMotion() {
  if (SmoothRate == 0 || AppHeadless() || AppPictureRate() == 0) return false;
  // The end screen's buttons act when its picture is put down, and a match standing still or a
  // replay in the viewer (which steps, seeks and draws its bar) shows its frames as they are.
  if (InFrontEnd() || Match.MatchOver || MatchStandsStill() || ViewerActive()) return false;
  return Mode == MatchMode::Local || (OverNetwork() && !NetworkLobby());
}

void PresentBetweenTicks(double t) {
  if (!PicturesBetweenTicks || !SmoothMotion() || !DXDraw1.CanDraw() || !FrameHasPicture()) return;
  DrawFrameBetween(t);
  DrawPointerCrosshairs(t);
  DrawEndQuestion();
  if (OverNetwork()) DrawNetworkPanel();
  DXDraw1.Flip();
}
