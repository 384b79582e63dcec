#pragma once
// The main form: its timers and the handlers the platform calls.
#include <string>

#include "platform/app.h"
#include "shell/menu_action.h"
#include "shell/report.h"

class TForm1 {
 public:
  TForm1();

  FrameTimer Timer;  // the frame driver

  void be();
  void TimerTimer();
  // Phases 2..33 of one tick outside the viewer (shell/tick.cpp).
  void timer_run();

  void FormKeyDown(int key);
  void FormKeyUp(int key);
  void DXDraw1KeyDown(int key) { FormKeyDown(key); }
  void DXDraw1KeyUp(int key) { FormKeyUp(key); }
  void DXDraw1MouseMove(int x, int y);
  void DXDraw1MouseDown(int button);
  void DXDraw1MouseUp(int button);
  void DXDraw1MouseWheel(int steps);
  void DXDraw1InitializeSurface();
  void DXDraw1FinalizeSurface();
  void DXDraw1RestoreSurface() {}

  // Phase 2: the replay file is finished, the timers stop and the form closes.
  void QuitPath();

  // What the first tick starts in place of the front end; the command line may change it.
  int FirstAction = MenuFrontEnd;
  // A run nobody hears (headless, no --sound-out) reads no sounds: be() leaves them unloaded.
  bool LoadsSounds = true;
  // That start failed: the program ends with a failure.
  bool StartFailed = false;

 private:
  void FirstTick();
  void Tick();
};

extern TForm1* Form1;
