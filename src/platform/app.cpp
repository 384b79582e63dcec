#include "platform/app.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/changed_areas.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/image_library.h"
#include "platform/keys.h"
#include "platform/scaling.h"

Display DXDraw1;

namespace {
struct AppState {
  AppOptions Options;
  AppEvents Events;
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  bool TextureIs565 = false;  // the renderer takes the back surface as it is
  bool VSync = false;
  bool Terminated = false;
  bool Focus = true;
  bool Fullscreen = false;
  bool MessageBoxes = true;
  bool ScaleToFit = false;
  int PictureRate = 0;         // as AppSetPictureRate took it
  bool PointerWanted = false;  // the game wants the pointer kept in the window
  bool PointerHeld = false;
  // What the window's own pixels show: the picture last sent, where and into which surface; a
  // window event may have lost it.
  ChangedAreas Shown;
  std::vector<SDL_Rect> SentRects;
  SDL_Surface* ShownSurface = nullptr;
  int ShownW = 0, ShownH = 0;
  PictureRect ShownRect{0, 0, 0, 0};
  bool WindowChanged = true;
} App;

// SIGTERM, SIGINT or SIGHUP (the terminal closed): the run ends as a closed window ends it,
// between two ticks, so the match is recorded and archived whole.
volatile std::sig_atomic_t StopSignal = 0;
volatile std::sig_atomic_t InMessageBox = 0;

void OnStopSignal(int sig) {
  // A message box waits inside the window system for its button; every file the game keeps
  // is whole on the disk between two writes, so the process may end at once.
  if (InMessageBox) ::_exit(128 + sig);
  StopSignal = sig;
}

void CatchStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  // A file-size limit fails the write, which the recording tries again, rather than ending the
  // game with the match unkept.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool StopRequested() {
  if (StopSignal) App.Terminated = true;
  return StopSignal != 0;
}

// The picture's place in the window, in the window's own coordinates (the mouse's).
PictureRect WindowPicture() {
  int w = 640, h = 480;
  if (App.Window) SDL_GetWindowSize(App.Window, &w, &h);
  return PictureRectFor(w, h, App.ScaleToFit);
}

void ApplyPointerHold() {
  const bool hold = App.Window && App.PointerWanted && App.Focus;
  if (hold == App.PointerHeld) return;
  App.PointerHeld = hold;
  SDL_SetWindowGrab(App.Window, hold ? SDL_TRUE : SDL_FALSE);
}

void MouseOnPicture(int wx, int wy) {
  int x, y;
  WindowToPicture(WindowPicture(), wx, wy, x, y);
  if (App.Events.MouseMove) App.Events.MouseMove(x, y);
}

// A renderer of the graphics card that holds RGB565 pictures is given the back surface as it
// is; SDL's software renderer lists RGB565 too but converts it pixel by pixel, slower than we do.
bool TakesRgb565(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return false;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i)
    if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB565) return true;
  return false;
}

// SDL's renderer (the graphics card's when there is one) with its streaming screen texture.
void OpenRenderer() {
  App.Renderer = SDL_CreateRenderer(App.Window, -1, 0);
  if (!App.Renderer) throw InOutError(std::string("Cannot draw in the window: ") + SDL_GetError());
  // Sharp edges at any factor; Flip places the picture itself.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  App.TextureIs565 = TakesRgb565(App.Renderer);
  App.Texture = SDL_CreateTexture(App.Renderer, App.TextureIs565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_XRGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, 640, 480);
  if (!App.Texture) throw InOutError(std::string("Cannot create the screen: ") + SDL_GetError());
}

// The largest whole multiple of 640 x 480 that fits the desktop's usable area.
int WindowScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = std::min(usable.w / 640, (usable.h - 40) / 480);
  return std::max(1, scale);
}

void InitializeSurface() {
  DXDraw1.Back.Create(640, 480, 0);
  DXDraw1.Initialized = true;
  if (App.Events.SurfaceInitialize) App.Events.SurfaceInitialize();
}

// Past this much nobody is taking it: the oldest goes.
constexpr size_t MaxTypedText = 256;
std::string TypedText;

void HandleEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_TEXTINPUT:
      TypedText += ev.text.text;
      if (TypedText.size() > MaxTypedText) TypedText.erase(0, TypedText.size() - MaxTypedText);
      break;
    case SDL_QUIT: App.Terminated = true; break;
    case SDL_WINDOWEVENT:
      App.WindowChanged = true;
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) App.Focus = true;
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) App.Focus = false;
      ApplyPointerHold();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = ev.type == SDL_KEYDOWN;
      SDL_Scancode sc = ev.key.keysym.scancode;
      bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
      if (down && (sc == SDL_SCANCODE_F11 || (alt && sc == SDL_SCANCODE_RETURN))) {
        if (!ev.key.repeat) AppToggleFullscreen();
        break;
      }
      int vk = VirtualKeyOf(sc);
      if (vk == 0) break;
      if (down && App.Events.KeyDown) App.Events.KeyDown(vk);
      if (!down && App.Events.KeyUp) App.Events.KeyUp(vk);
      break;
    }
    case SDL_MOUSEMOTION: MouseOnPicture(ev.motion.x, ev.motion.y); break;
    case SDL_MOUSEWHEEL:
      if (ev.wheel.y != 0 && App.Events.MouseWheel) App.Events.MouseWheel(ev.wheel.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      MouseOnPicture(ev.button.x, ev.button.y);
      if (ev.type == SDL_MOUSEBUTTONDOWN && App.Events.MouseDown) App.Events.MouseDown(button);
      if (ev.type == SDL_MOUSEBUTTONUP && App.Events.MouseUp) App.Events.MouseUp(button);
      break;
    }
    default: break;
  }
}
}  // namespace

void SetMessageBoxesEnabled(bool on) { App.MessageBoxes = on; }

void ShowErrorMessage(const std::string& text) {
  if (App.Window && App.MessageBoxes && !StopSignal) {
    // The box needs the pointer; the next tick holds it again if the match still wants it.
    if (App.PointerHeld) SDL_SetWindowGrab(App.Window, SDL_FALSE), App.PointerHeld = false;
    InMessageBox = 1;
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, App.Options.Title.c_str(), text.c_str(), App.Window) == 0;
    InMessageBox = 0;
    if (shown) return;
  }
  std::fprintf(stderr, "fragfield: %s\n", text.c_str());
}

void AppOpen(const AppOptions& options, AppEvents events) {
  App.Options = options;
  App.Events = std::move(events);
  App.Terminated = false;
  StopSignal = 0;
  if (!options.Headless) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
      throw InOutError(std::string("Cannot open the display: ") + SDL_GetError());
    int scale = WindowScale();
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | (options.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    App.Window =
        SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale, flags);
    if (!App.Window) throw InOutError(std::string("Cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(App.Window, 320, 240);
    App.Fullscreen = options.Fullscreen;
    // The game paces itself by its 30 ms timer; waiting on the screen's refresh as well would
    // spend half of every tick asleep in the present (the `vsync` setting turns it on). Without
    // it the picture goes straight into the window's own pixels: no graphics library is loaded,
    // which alone is most of a windowed game's memory.
    App.VSync = false;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(App.Window)) OpenRenderer();
    // The game draws its own cursor.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_RaiseWindow(App.Window);
  }
  InitializeSurface();
}

// The picture into the window's own pixels, scaled, black around it. Only the parts of the
// picture that changed since the last present are converted and sent; the rest of the window
// still shows them, unless the window says it lost them.
bool FlipToWindowSurface(const Surface& back) {
  SDL_Surface* ws = SDL_GetWindowSurface(App.Window);
  if (!ws) return false;
  const PictureRect r = PictureRectFor(ws->w, ws->h, App.ScaleToFit);
  const bool whole = App.WindowChanged || ws != App.ShownSurface || ws->w != App.ShownW || ws->h != App.ShownH ||
                     r.X != App.ShownRect.X || r.Y != App.ShownRect.Y || r.W != App.ShownRect.W || r.H != App.ShownRect.H;
  App.WindowChanged = false;
  App.ShownSurface = ws, App.ShownW = ws->w, App.ShownH = ws->h, App.ShownRect = r;
  if (whole) {
    App.Shown.Forget();
    const SDL_Rect bars[4] = {{0, 0, ws->w, r.Y},
                              {0, r.Y + r.H, ws->w, ws->h - r.Y - r.H},
                              {0, r.Y, r.X, r.H},
                              {r.X + r.W, r.Y, ws->w - r.X - r.W, r.H}};
    for (const SDL_Rect& b : bars)
      if (b.w > 0 && b.h > 0) SDL_FillRect(ws, &b, 0);
  }
  const Uint32 format = ws->format->format;
  if (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) {
    if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) {
      App.WindowChanged = true;
      return true;
    }
    const std::vector<Rect>& areas = App.Shown.Compare(back);
    std::vector<SDL_Rect>& sent = App.SentRects;
    sent.clear();
    uint8_t* box = static_cast<uint8_t*>(ws->pixels) + r.Y * ws->pitch + r.X * 4;
    for (const Rect& a : areas) {
      Rgb565ToXrgb8888ScaledArea(back, box, ws->pitch, r.W, r.H, a);
      int x0, x1, y0, y1;
      BoxSpan(a.X, a.X + a.W, back.Width(), r.W, x0, x1);
      BoxSpan(a.Y, a.Y + a.H, back.Height(), r.H, y0, y1);
      if (x0 < x1 && y0 < y1) sent.push_back(SDL_Rect{r.X + x0, r.Y + y0, x1 - x0, y1 - y0});
    }
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    if (whole) SDL_UpdateWindowSurface(App.Window);
    else if (!sent.empty()) SDL_UpdateWindowSurfaceRects(App.Window, sent.data(), static_cast<int>(sent.size()));
    return true;
  }
  // Another window format: SDL converts and scales, the whole picture every time.
  App.WindowChanged = true;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(back.Row(0)), back.Width(), back.Height(), 16,
                                                         back.Width() * 2, SDL_PIXELFORMAT_RGB565);
  if (!from) return true;
  SDL_Rect dst{r.X, r.Y, r.W, r.H};
  SDL_BlitScaled(from, nullptr, ws, &dst);
  SDL_FreeSurface(from);
  SDL_UpdateWindowSurface(App.Window);
  return true;
}

void Display::Flip() {
  ++FlipCount;
  if (App.Events.BeforePresent && !Back.Empty()) App.Events.BeforePresent();
  if (!App.Window || Back.Empty()) return;
  if (!App.Renderer) {
    if (FlipToWindowSurface(Back)) return;
    // A window that lost its own pixels is shown through SDL's renderer from now on.
    try {
      OpenRenderer();
    } catch (const InOutError&) {
      return;
    }
  }
  if (!App.Texture) return;
  if (App.TextureIs565) {
    SDL_UpdateTexture(App.Texture, nullptr, Back.Row(0), Back.Width() * 2);
  } else {
    void* pixels;
    int pitch;
    if (SDL_LockTexture(App.Texture, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < 480; ++y)
      Rgb565RowToXrgb8888(Back.Row(y), reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch), 640);
    SDL_UnlockTexture(App.Texture);
  }
  // Black bars only where the picture does not fill the window; the picture covers the rest.
  int w = 640, h = 480;
  SDL_GetRendererOutputSize(App.Renderer, &w, &h);
  const PictureRect r = PictureRectFor(w, h, App.ScaleToFit);
  if (r.W != w || r.H != h) {
    SDL_SetRenderDrawColor(App.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(App.Renderer);
  }
  const SDL_Rect dst{r.X, r.Y, r.W, r.H};
  SDL_RenderCopy(App.Renderer, App.Texture, nullptr, &dst);
  SDL_RenderPresent(App.Renderer);
}

int AppPictureRate() {
  if (!App.Window || App.PictureRate == 0) return 0;
  if (App.PictureRate > 0) return App.PictureRate;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(App.Window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

void AppSetPictureRate(int perSecond) { App.PictureRate = perSecond; }

void AppRun(FrameTimer* const* timers, int count) {
  // Due times in counter ticks on a fixed cadence, so a window's 30 ms timer gives 33.3 ticks a
  // second and not a little less; a tick later than a whole interval starts the cadence afresh
  // (no catch-up: a slow frame only delays the next one).
  std::vector<Uint64> due(static_cast<size_t>(count), 0);
  const Uint64 freq = SDL_GetPerformanceFrequency();
  auto now = [&] { return App.Window ? SDL_GetPerformanceCounter() : 0; };
  // After SDL's own set-up, which would otherwise turn the signals into a quit event.
  CatchStopSignals();
  // The pictures between the first timer's ticks, each on its own cadence.
  Uint64 lastPicture = 0;
  int rate = AppPictureRate();
  Uint64 rateCheckedAt = now();
  while (!App.Terminated && !StopRequested()) {
    if (App.Window) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) HandleEvent(ev);
      if (App.Terminated) break;
    }
    bool ticked = false;
    for (int i = 0; i < count && !App.Terminated && !StopRequested(); ++i) {
      FrameTimer* t = timers[i];
      if (!t->Enabled || !t->OnTimer) continue;
      if (App.Window && t->ActiveOnly && !App.Focus) continue;
      const Uint64 at = now();
      Uint64& next = due[static_cast<size_t>(i)];
      if (App.Window && at < next) continue;
      const Uint64 interval = static_cast<Uint64>(t->Interval) * freq / 1000;
      next = next != 0 && at < next + interval ? next + interval : at + interval;
      t->OnTimer();
      ticked = true;
      if (App.Events.AfterTick) App.Events.AfterTick();
    }
    // The window may have moved to another display, or the setting changed.
    if (App.Window && now() - rateCheckedAt > freq) rate = AppPictureRate(), rateCheckedAt = now();
    Uint64 pictureDue = ~0ull;
    if (App.Window && rate > 0 && count > 0 && timers[0]->Enabled && App.Focus && App.Events.BetweenTicks && !App.Terminated) {
      const Uint64 every = freq / static_cast<Uint64>(rate);
      pictureDue = lastPicture + every;
      const Uint64 at = now();
      if (!ticked && at >= pictureDue) {
        const Uint64 interval = static_cast<Uint64>(timers[0]->Interval) * freq / 1000;
        const Uint64 tickDue = due[0];
        const double left = tickDue > at ? static_cast<double>(tickDue - at) : 0.0;
        App.Events.BetweenTicks(std::clamp(1.0 - left / static_cast<double>(interval), 0.0, 1.0));
        // On the cadence, or afresh after a late one.
        lastPicture = at < pictureDue + every ? pictureDue : at;
        pictureDue = lastPicture + every;
        ticked = true;
      }
    }
    if (App.Window && !ticked) {
      Uint64 next = ~0ull;
      for (int i = 0; i < count; ++i)
        if (timers[i]->Enabled) next = std::min(next, due[static_cast<size_t>(i)]);
      next = std::min(next, pictureDue);
      const Uint64 at = now();
      // The window's waits come in whole milliseconds and may end one late: they take all but
      // the last one or two, which a sleep to the very due time then takes, with no event
      // looked at in between.
      const Uint64 left = next == ~0ull ? 10 * freq / 1000 : next > at ? next - at : 0;
      const int wait = static_cast<int>(std::min<Uint64>(100, left * 1000 / freq));
      if (wait > 2) SDL_WaitEventTimeout(nullptr, wait - 1);
      else if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left * 1000000000ull / freq));
    } else if (!App.Window && !ticked) {
      // Headless with every timer off: nothing could ever happen again.
      bool any = false;
      for (int i = 0; i < count; ++i) any = any || timers[i]->Enabled;
      if (!any) break;
    }
  }
}

void AppModalPoll(ModalInput& in, int waitMs) {
  in.Text.clear();
  in.Keys.clear();
  in.Click = false;
  if (StopRequested()) in.Closed = true;
  if (!App.Window || in.Closed) return;
  SDL_Event ev;
  if (!SDL_WaitEventTimeout(&ev, waitMs)) return;
  do {
    switch (ev.type) {
      case SDL_QUIT:
        in.Closed = true;
        App.Terminated = true;
        break;
      case SDL_TEXTINPUT: in.Text += ev.text.text; break;
      case SDL_KEYDOWN: {
        SDL_Scancode sc = ev.key.keysym.scancode;
        if (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (ev.key.keysym.mod & KMOD_ALT))) {
          if (!ev.key.repeat) AppToggleFullscreen();
        } else if (int vk = VirtualKeyOf(sc)) {
          in.Keys.push_back(vk);
        }
        break;
      }
      case SDL_MOUSEMOTION: WindowToPicture(WindowPicture(), ev.motion.x, ev.motion.y, in.MouseX, in.MouseY); break;
      case SDL_MOUSEBUTTONDOWN:
        WindowToPicture(WindowPicture(), ev.button.x, ev.button.y, in.MouseX, in.MouseY);
        if (ev.button.button == SDL_BUTTON_LEFT) in.Click = true;
        break;
      case SDL_WINDOWEVENT:
        App.WindowChanged = true;
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) App.Focus = true;
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) App.Focus = false;
        ApplyPointerHold();
        break;
      default: break;
    }
  } while (SDL_PollEvent(&ev));
}

std::string AppTakeTypedText() {
  std::string t;
  t.swap(TypedText);
  return t;
}

void AppTextInput(bool on) {
  if (!App.Window) return;
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void AppHoldPointer(bool on) {
  App.PointerWanted = on;
  ApplyPointerHold();
}

void AppSetVSync(bool on) {
  if (!App.Window || on == App.VSync) return;
  // Only a renderer waits for the screen: the first wish for it opens one for good.
  if (on && !App.Renderer) {
    try {
      OpenRenderer();
    } catch (const InOutError& e) {
      std::fprintf(stderr, "fragfield: %s\n", e.what());
      return;
    }
  }
  if (SDL_RenderSetVSync(App.Renderer, on ? 1 : 0) == 0) App.VSync = on;
}

void AppTerminate() { App.Terminated = true; }
int AppStopSignal() { return StopSignal; }
bool AppTerminated() { return App.Terminated; }
bool AppHeadless() { return App.Window == nullptr; }
bool AppHasFocus() { return App.Window == nullptr || App.Focus; }

void AppToggleFullscreen() {
  if (!App.Window) return;
  App.Fullscreen = !App.Fullscreen;
  SDL_SetWindowFullscreen(App.Window, App.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(SDL_DISABLE);
}

void AppSetScaling(bool fit) { App.ScaleToFit = fit; }

void AppShutdown() {
  if (App.Events.SurfaceFinalize && DXDraw1.Initialized) App.Events.SurfaceFinalize();
  DXDraw1.Initialized = false;
  DXDraw1.Back.Free();
  if (App.Texture) SDL_DestroyTexture(App.Texture);
  if (App.Renderer) SDL_DestroyRenderer(App.Renderer);
  if (App.Window) SDL_DestroyWindow(App.Window);
  App.Texture = nullptr;
  App.Renderer = nullptr;
  App.Window = nullptr;
  App.PointerWanted = App.PointerHeld = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {
// Takes the surface. Written whole beside its place first, as every file the game writes
// (platform/files.h).
void SavePng(SDL_Surface* out, const std::string& path) {
  const std::string pending = PendingName(path);
  int rc = ImageSavePng(out, pending.c_str());
  SDL_FreeSurface(out);
  if (rc != 0) {
    std::remove(pending.c_str());
    throw InOutError("Cannot write \"" + path + "\": " + SDL_GetError());
  }
  if (std::rename(pending.c_str(), path.c_str()) != 0) {
    std::remove(pending.c_str());
    throw InOutError("Cannot write \"" + path + "\": " + std::strerror(errno));
  }
}

SDL_Surface* ArgbSurface(const std::vector<uint32_t>& argb, int w, int h) {
  if (w <= 0 || h <= 0 || argb.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out)
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(out->pixels) + y * out->pitch, argb.data() + static_cast<size_t>(y) * w,
                  static_cast<size_t>(w) * 4);
  return out;
}
}  // namespace

void SaveSurfacePng(const Surface& s, const std::string& path) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s.Width(), s.Height(), 32, SDL_PIXELFORMAT_XRGB8888);
  if (!out) throw InOutError("Cannot write \"" + path + "\": " + SDL_GetError());
  for (int y = 0; y < s.Height(); ++y)
    Rgb565RowToXrgb8888(s.Row(y), reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch), s.Width());
  SavePng(out, path);
}

void SaveArgbPng(const std::vector<uint32_t>& argb, int w, int h, const std::string& path) {
  SDL_Surface* out = ArgbSurface(argb, w, h);
  if (!out) throw InOutError("Cannot write \"" + path + "\": " + SDL_GetError());
  SavePng(out, path);
}

void AppSetWindowIcon(const std::vector<uint32_t>& argb, int w, int h) {
  if (!App.Window) return;
  if (SDL_Surface* icon = ArgbSurface(argb, w, h)) {
    SDL_SetWindowIcon(App.Window, icon);
    SDL_FreeSurface(icon);
  }
}

Surface LoadSurfacePng(const std::string& path) {
  SDL_Surface* raw = ImageLoad(path.c_str());
  if (!raw) throw InOutError("Cannot read the picture \"" + path + "\": " + SDL_GetError());
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_XRGB8888, 0);
  SDL_FreeSurface(raw);
  if (!rgb) throw InOutError("Cannot read the picture \"" + path + "\": " + SDL_GetError());
  Surface out(rgb->w, rgb->h);
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
    for (int x = 0; x < rgb->w; ++x) out.Row(y)[x] = Rgb565((row[x] >> 16) & 255, (row[x] >> 8) & 255, row[x] & 255);
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return out;
}
