// The quit path: the replay files finished, the other machines told, the timer stopped.
#include "core/state.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "replay/archive.h"
#include "replay/files.h"
#include "shell/editor_link.h"
#include "shell/form.h"
#include "shell/network.h"
#include "shell/report.h"

void TForm1::QuitPath() {
  try {
    if (EditorLink.Quitting) EditorLink.Quitting();
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  try {
    CloseReplayFiles();
  } catch (const InOutError& e) {
    ReportError(e.what());
  }
  // The other machines are told before the link goes.
  NetworkQuit();
  Timer.Enabled = false;
  Mode = ModeAfterQuit(Mode);
  AppTerminate();
}
