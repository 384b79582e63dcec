// The tick: every 30 ms the first start, the network's news, then the viewer, the network or a
// local frame, and the screens of the front end over it. It calls down into all of them; none
// of them calls it back.
#include "core/components.h"
#include "core/state.h"
#include "platform/dxplay.h"
#include "platform/errors.h"
#include "platform/key_codes.h"
#include "replay/frames.h"
#include "shell/editor_link.h"
#include "shell/form.h"
#include "shell/frame_keys.h"
#include "shell/input.h"
#include "shell/local_frame.h"
#include "shell/menu.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/menu_sounds.h"
#include "shell/music.h"
#include "shell/network.h"
#include "shell/replay_viewer.h"
#include "shell/report.h"
#include "shell/aim_pointer.h"
#include "shell/simulate.h"
#include "shell/smooth.h"

void TForm1::timer_run() {
  if (!FrameKeys()) return;
  PicturesBetweenTicks = SmoothMotion();
  // 6a..33.
  if (!OverNetwork()) {
    PlayLocalFrame(true);
    // 32. In the front end the tick flips after the menu; with smooth motion the pictures
    // between the ticks show the frame.
    if (!InFrontEnd() && !PicturesBetweenTicks) DXDraw1.Flip();
  } else if (NetworkTick()) {
    // 6b, 7 and 33 for each frame whose input every machine has given; a headless match that
    // has ended and played out quits.
    QuitPath();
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
  // The viewer shows its frames as they are.
  PicturesBetweenTicks = false;
  try {
    if (ViewerActive()) ViewerTick();
    else if (EditorShowing()) EditorLink.Tick();
    else timer_run();
  } catch (const InOutError& e) {
    // The rest of this frame is abandoned; the next tick starts fresh.
    ReportError(e.what());
  }
  HoldPointerInMatch();
  // The replay behind the menus starts again at its end rather than standing there.
  if (Mode == MatchMode::FrontEndReplay && (Replay.Ended || Match.MatchOver)) {
    try {
      MenuAction(MenuFrontEnd);
    } catch (const InOutError& e) {
      ReportError(e.what());
    }
  }
  UpdateMusic();
  if (!InFrontEnd() || !DXDraw1.CanDraw() || EditorShowing()) return;
  if (MenuSlide > 0) MenuSlide -= 2;
  Surface& screen = DXDraw1.Back;
  screen.SetPenColor(40, 40, 40);
  for (int y = 0; y <= 478; y += 2) {
    screen.MoveTo(0, y);
    screen.LineTo(639, y);
  }
  try {
    RunMenu();
    menu::EndOfMenuTick();
    DXImageList1.Draw(screen, "cursor", MouseX, MouseY, 0);
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  DXDraw1.Flip();
}
