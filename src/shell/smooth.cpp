#include "shell/smooth.h"

#include "core/components.h"
#include "core/state.h"
#include "platform/app.h"
#include "shell/crosshair.h"
#include "shell/mute_sign.h"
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
  // What lies over the match's picture, kept as draws: the next picture knows where it lay.
  static DrawList over;
  over.Clear();
  {
    const DrawRecording recording(&over, &DXDraw1.Back);
    DrawPointerCrosshairs(t);
    DrawEndQuestion();
    if (OverNetwork()) DrawNetworkPanel();
    // The present draws it too, over itself.
    DrawMuteSign();
  }
  DrawFrameBetweenAgain(t, over);
  PlayDrawList(over, DXDraw1.Back, DXImageList1);
  DXDraw1.Flip();
}
