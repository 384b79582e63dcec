#pragma once
// The application: the window (or none, headless), its events, the frame timers and the
// display surfaces. The game reaches it only through this header.
#include <functional>
#include <string>
#include <vector>

#include "platform/surface.h"

// A frame timer of the form. Ticks on the main thread, without catching up missed ticks.
struct FrameTimer {
  bool Enabled = false;
  int Interval = 30;       // milliseconds
  bool ActiveOnly = true;  // pause while the window does not have the focus
  int Tag = 0;
  std::function<void()> OnTimer;
};

// The display: a 640 x 480 RGB565 back surface shown scaled in a window of any size
// (platform/scaling.h), or kept in memory.
struct Display {
  Surface Back;
  bool Initialized = false;
  bool CanDraw() const { return Initialized && !Back.Empty(); }
  void Flip();
  int FlipCount = 0;
};

// What the window's events call: the form's handlers.
struct AppEvents {
  std::function<void(int key)> KeyDown, KeyUp;         // virtual-key codes
  std::function<void(int x, int y)> MouseMove;         // 640 x 480 coordinates
  std::function<void(int button)> MouseDown, MouseUp;  // 0 left, 1 right, 2 middle
  std::function<void(int steps)> MouseWheel;           // notches turned, either way
  std::function<void()> SurfaceInitialize, SurfaceFinalize, SurfaceRestore;
  std::function<void()> AfterTick;      // runs after every tick of any timer
  std::function<void()> BeforePresent;  // the last drawing on the back surface before a flip
  // Between two ticks of the first timer, as often as the picture rate asks: t is how far the
  // time has gone from the last tick to the next, 0..1.
  std::function<void(double t)> BetweenTicks;
};

struct AppOptions {
  bool Headless = false;
  bool Fullscreen = false;
  std::string Title = "Fragfield";
};

// Opens the window and the display (headless: only the display). Throws InOutError on failure.
void AppOpen(const AppOptions& options, AppEvents events);
// Runs until AppTerminate; ticks `timers` as they are due (headless: back to back).
void AppRun(FrameTimer* const* timers, int count);
void AppTerminate();
bool AppTerminated();
// The signal (SIGTERM, SIGINT, SIGHUP) that ended AppRun, 0 for none. A signal that comes while an error
// box waits for its button ends the process at once, with 128 + the signal.
int AppStopSignal();
void AppShutdown();
bool AppHeadless();
bool AppHasFocus();
void AppToggleFullscreen();
// The picture in the window: whole factors (false) or as large as 4:3 allows (true).
void AppSetScaling(bool fit);
// Keeps the pointer inside the window (true) or lets it go; a window in the background always
// lets it go and takes it back with the focus. No effect headless.
void AppHoldPointer(bool on);
// How often BetweenTicks runs: 0 never, -1 at the display's refresh rate (60 when it does not
// say), otherwise that many times a second. No effect headless.
void AppSetPictureRate(int perSecond);
// The rate BetweenTicks runs at now, 0 for none.
int AppPictureRate();
// Waits for the screen's refresh at every present, or not (the default). No effect headless.
void AppSetVSync(bool on);

// A dialog of our own running inside a handler: the window's events go to it, not to the
// game, until it ends. Waits up to `waitMs` for something to happen.
struct ModalInput {
  std::string Text;       // typed characters, UTF-8
  std::vector<int> Keys;  // virtual-key codes pressed
  int MouseX = 0, MouseY = 0;
  bool Click = false;   // left button went down
  bool Closed = false;  // the window is being closed
};
void AppModalPoll(ModalInput& in, int waitMs);
void AppTextInput(bool on);
// The characters typed in the window (UTF-8, in their order), kept until a screen takes them;
// the keys alone cannot tell "ab" from "ba" typed within one tick. Nothing arrives headless.
std::string AppTakeTypedText();

// The PNG writer behind screenshots and the gallery. Throws InOutError on failure.
void SaveSurfacePng(const Surface& s, const std::string& path);
// The same for 0xAARRGGBB pixels row by row, kept with their transparency.
void SaveArgbPng(const std::vector<uint32_t>& argb, int w, int h, const std::string& path);
// The picture the desktop shows for the window (0xAARRGGBB); nothing headless.
void AppSetWindowIcon(const std::vector<uint32_t>& argb, int w, int h);
// Reads a PNG (or any picture SDL_image knows) into RGB565. Throws InOutError on failure.
Surface LoadSurfacePng(const std::string& path);

extern Display DXDraw1;
