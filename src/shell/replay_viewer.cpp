#include "shell/replay_viewer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "actors/slots.h"
#include "core/components.h"
#include "replay/files.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "platform/surface.h"
#include "replay/inspect.h"
#include "replay/snapshot_store.h"
#include "shell/frame_keys.h"
#include "shell/local_frame.h"
#include "shell/match_reset.h"
#include "world/grid.h"

int32_t ViewerStartAt = 0;
bool ViewerDrawsBar = false;

namespace {
// The bar: a box above the status strip and the end screen's buttons, the track on top, the
// text below it.
constexpr int BarTop = 440, BarHeight = 24, TrackLeft = 6, TrackRight = 633, TrackTop = 443, TrackHeight = 6;
constexpr int BarShownTicks = 100;  // about three seconds after the mouse or a key

struct Viewer {
  bool Started = false;
  int32_t Position = 0;
  int32_t Length = 0;  // the match's own frames
  int32_t End = 1;     // the frame the match is over in: the last the window's viewer shows
  bool Paused = false;
  int SpeedIndex = NormalSpeed;
  int32_t SlowTicks = 0;
  int32_t Follow = 0;
  bool Dragging = false;
  int32_t BarTicks = 0;
  int32_t LastMouseX = -1, LastMouseY = -1;
  bool FrameSeen = true;
  int32_t PendingStart = 0;
  SnapshotStore Snapshots;
  Surface Clean;  // the last frame shown, without the bar
} V;

// The viewer decides what each frame shows; the player's own View All stays theirs.
struct ViewOfTheViewer {
  bool OldViewAll = ViewAll;
  ViewOfTheViewer() {
    ViewAll = V.Follow == 0;
    LocalSlot = V.Follow == 0 ? 1 : V.Follow;
  }
  ~ViewOfTheViewer() { ViewAll = OldViewAll; }
};

// A frame nobody sees takes no keys or clicks: a held Escape or a click on "Ok" must not act in
// a frame played on the way to a seek.
struct InputsHeldBack {
  static constexpr int Keys[4] = {VkQuitRequest, VkSpace, VkEscape, VkTilde};
  bool Key[4];
  bool Left = MouseLeft, Right = MouseRight;
  InputsHeldBack() {
    for (int i = 0; i < 4; ++i) Key[i] = KeyDown[Keys[i]], KeyDown[Keys[i]] = false;
    MouseLeft = MouseRight = false;
  }
  ~InputsHeldBack() {
    for (int i = 0; i < 4; ++i) KeyDown[Keys[i]] = KeyDown[Keys[i]] || Key[i];
    MouseLeft = Left, MouseRight = Right;
  }
};

void DrawBar();

void Present();

// One frame as the tick runs it: the keys before it, the frame, its present.
void RunFrame(bool seen) {
  if (!FrameKeys()) return;
  PlayLocalFrame(seen);
  if (!InFrontEnd()) Present();
}

// One whole frame of the playback.
void Step(bool seen) {
  V.FrameSeen = seen;
  RunFrame(seen);
  V.FrameSeen = true;
  if (!ViewerActive()) return;
  ++V.Position;
  if (V.Position % SnapshotEvery == 0) V.Snapshots.Keep(V.Position);
}

// A frame on the way to a seek or mapped ahead: drawn as every frame is (its random draws are
// the match's), but nobody sees its pixels, so they are left out.
void StepUnseen() {
  InputsHeldBack held;
  const UnseenScope unseen(&DXDraw1.Back);
  Step(false);
}

bool BarVisible() { return ViewerDrawsBar && (V.Paused || V.Dragging || V.BarTicks > 0); }

// The shown frame again, the bar drawn afresh over it.
void ShowAgain() {
  if (!ViewerDrawsBar || V.Clean.Empty()) return;
  DXDraw1.Back = V.Clean;
  if (BarVisible()) DrawBar();
  DXDraw1.Flip();
}

int32_t Clamped(int32_t position) { return std::clamp(position, 1, std::max(V.End, 1)); }

int32_t PositionAtX(int32_t x) {
  if (V.End <= 1) return 1;
  const int64_t along = std::clamp(x, TrackLeft, TrackRight) - TrackLeft;
  return Clamped(1 + static_cast<int32_t>(along * (V.End - 1) / (TrackRight - TrackLeft)));
}

bool AtEnd() { return V.Position >= V.End; }

// Where the bar would lie over the arena, it hides unless the pointer is on it: a fighter on
// the bottom floor stays in sight. A bar over solid wall only shows.
bool BarOverFloor() {
  for (int row = BarTop / 10; row <= (BarTop + BarHeight - 1) / 10; ++row)
    for (int column = 0; column < 64; ++column)
      if (MapCell(column, row, Wall) != Wall) return true;
  return false;
}

bool PointerOnBar() { return MouseY >= BarTop - 20; }

std::string SpeedText(int index) {
  const int32_t s = ViewerSpeeds[index];
  return s < 0 ? "x1/" + std::to_string(-s) : "x" + std::to_string(s);
}

// What the viewer says: where it is, the speed, the frame while stepping, whom it follows.
std::string StatusText() {
  std::string text = MatchTime(std::min(V.Position, V.Length)) + " / " + MatchTime(V.Length) + "  " + SpeedText(V.SpeedIndex);
  if (AtEnd()) text += "  match over";
  else if (V.Paused) text += "  paused  frame " + std::to_string(V.Position) + " of " + std::to_string(V.Length);
  return text + (V.Follow == 0 ? "  all" : "  " + PlayerNames[V.Follow]);
}

void DrawBar() {
  Surface& s = DXDraw1.Back;
  if (!V.Dragging && !PointerOnBar() && BarOverFloor()) {
    // One line at the top in the bar's place.
    const std::string text = StatusText() + "  (the bar: pointer to the bottom)";
    s.FillRect(0, 0, CanvasTextWidth(text) + 8, 14, Rgb565(16, 18, 30));
    s.TextOut(4, 1, text, 240, 240, 240);
    DXImageList1.Draw(s, "cursor", MouseX, MouseY, 0);
    return;
  }
  s.FillRect(0, BarTop, 640, BarHeight, Rgb565(16, 18, 30));
  s.FillRect(0, BarTop, 640, 1, Rgb565(90, 90, 110));
  s.FillRect(TrackLeft, TrackTop, TrackRight - TrackLeft + 1, TrackHeight, Rgb565(60, 60, 76));
  const int32_t span = std::max(V.End - 1, 1);
  const auto along = [&](int32_t position) {
    return static_cast<int32_t>(static_cast<int64_t>(std::clamp(position - 1, 0, span)) * (TrackRight - TrackLeft) / span);
  };
  const int32_t done = along(V.Position);
  s.FillRect(TrackLeft, TrackTop, done, TrackHeight, Rgb565(200, 30, 30));
  // The match's end: a gold mark at the track's end, where E jumps.
  s.FillRect(TrackLeft + along(V.End) - 1, TrackTop - 3, 2, TrackHeight + 6, Rgb565(240, 200, 60));
  s.FillRect(TrackLeft + done - 1, TrackTop - 2, 3, TrackHeight + 4, Rgb565(240, 240, 240));
  const int32_t y = TrackTop + TrackHeight + 3;
  s.TextOut(TrackLeft, y, StatusText(), 240, 240, 240);
  const std::string keys = "P pause  . step  <- -> 10 s  Up Down speed  E end  1-0 follow  V all";
  s.TextOut(TrackRight - CanvasTextWidth(keys), y, keys, 150, 200, 150);
  DXImageList1.Draw(s, "cursor", MouseX, MouseY, 0);
}

bool Pressed(int key) {
  if (!KeyDown[key]) return false;
  KeyDown[key] = false;
  V.BarTicks = BarShownTicks;
  return true;
}

// The viewer's keys and the bar.
void ReadControls() {
  if (Pressed(KeyOf('P')) || Pressed(VkPause)) {
    // Play at the end starts over.
    if (V.Paused && AtEnd() && ViewerDrawsBar) ViewerSeek(1);
    ViewerSetPaused(!V.Paused);
  }
  // To where the match ended: its score panel, held open.
  if (Pressed(KeyOf('E')) || Pressed(VkEnd)) {
    ViewerSeek(V.End);
    if (ViewerDrawsBar) ViewerSetPaused(true);
  }
  if (Pressed(VkUp) || Pressed(VkPlus) || Pressed(VkPadPlus)) ViewerSetSpeed(V.SpeedIndex + 1);
  if (Pressed(VkDown) || Pressed(VkMinus) || Pressed(VkPadMinus)) ViewerSetSpeed(V.SpeedIndex - 1);
  if (Pressed(VkLeft)) ViewerSeek(V.Position - SeekFrames);
  if (Pressed(VkRight)) ViewerSeek(V.Position + SeekFrames);
  if (Pressed(VkPeriod) && V.Paused && !AtEnd()) ViewerSeek(V.Position + 1);
  if (Pressed(KeyOf('V'))) ViewerFollow(0);
  for (int d = 0; d <= 9; ++d)
    if (Pressed(Vk0 + d)) ViewerFollow(d == 0 ? 10 : d);
  if (!ViewerDrawsBar) return;
  if (MouseX != V.LastMouseX || MouseY != V.LastMouseY) V.BarTicks = BarShownTicks;
  V.LastMouseX = MouseX, V.LastMouseY = MouseY;
  const bool overBar = MouseY >= BarTop - 2 && MouseY < BarTop + BarHeight + 2 && BarVisible();
  if (!MouseLeft) V.Dragging = false;
  else if (overBar || V.Dragging) V.Dragging = true;
  if (V.Dragging) {
    V.BarTicks = BarShownTicks;
    const int32_t to = PositionAtX(MouseX);
    if (to != V.Position) ViewerSeek(to);
  }
}

// While the player watches, the viewer plays ahead a little every tick (about two thirds of a
// tick's time) and keeps its snapshots, so that a seek forward to a part not yet seen is as
// quick as one back: a ten-minute match is mapped within its first two seconds on show.
constexpr int32_t MapAheadFrames = 2 * SnapshotEvery;

void MapAhead() {
  const int32_t from = V.Snapshots.Last();
  if (from < 0 || from + SnapshotEvery > V.End || from + SnapshotEvery <= V.Position) return;
  Snapshot here;
  TakeSnapshot(here);
  const int32_t position = V.Position;
  V.Snapshots.Restore(from);
  V.Position = from;
  const int32_t to = std::min(from + MapAheadFrames, V.End);
  while (V.Position < to && ViewerActive()) StepUnseen();
  RestoreSnapshot(here);
  V.Position = position;
  if (!V.Clean.Empty()) {
    DXDraw1.Back = V.Clean;
    if (BarVisible()) DrawBar();
  }
}
void Present() {
  if (!ViewerActive()) return DXDraw1.Flip();
  if (!V.FrameSeen) return;
  if (ViewerDrawsBar) {
    V.Clean = DXDraw1.Back;
    if (BarVisible()) DrawBar();
  }
  DXDraw1.Flip();
}
}  // namespace

ViewerStatus ViewerNow() { return {V.Position, V.Length, V.End, V.Paused, V.SpeedIndex, V.Follow}; }

void ViewerBegin() {
  const bool wasViewAll = ViewAll;
  V.Started = true;
  V.Position = 0;
  V.Paused = false;
  V.SpeedIndex = NormalSpeed;
  V.SlowTicks = 0;
  V.Follow = wasViewAll ? 0 : 1;
  V.Dragging = false;
  V.BarTicks = BarShownTicks;
  V.Clean.Free();
  V.Length = 0;
  V.End = 1;
  try {
    const std::string name = ReplayList.at(static_cast<size_t>(SelectedReplay));
    V.Length = static_cast<int32_t>(std::min<int64_t>(InspectReplayFile(ReplayEntryPath(name)).OwnFrames, 2000000000 - 1));
    V.End = V.Length + 1;
  } catch (const InOutError&) {
    // The playback itself says what is wrong with the file; the bar only goes without a length.
  }
  V.Snapshots.Clear();
  V.Snapshots.Keep(0);
  V.PendingStart = ViewerStartAt;
  ViewerStartAt = 0;
}

bool ViewerActive() { return V.Started && Mode == MatchMode::Replay; }

void ViewerSetPaused(bool paused) {
  V.Paused = paused;
  V.SlowTicks = 0;
}

void ViewerSetSpeed(int index) { V.SpeedIndex = std::clamp(index, 0, static_cast<int>(std::size(ViewerSpeeds)) - 1); }

void ViewerFollow(int32_t slot) {
  if (slot != 0 && (!IsFighterSlot(slot) || Match.SlotKind[slot] == SlotEmpty)) return;
  if (slot == V.Follow) return;
  V.Follow = slot;
  // The frame on show is drawn again with the new view.
  if (V.Position >= 1) {
    const int32_t at = V.Position;
    const int32_t from = V.Snapshots.Before(at - 1);
    V.Snapshots.Restore(from);
    V.Position = from;
    ViewOfTheViewer view;
    while (V.Position < at - 1) StepUnseen();
    Step(true);
  }
}

void ViewerSeek(int32_t position) {
  const int32_t to = Clamped(position);
  V.BarTicks = BarShownTicks;
  const int32_t from = V.Snapshots.Before(to - 1);
  // Forward within reach plays on; back, or past a snapshot, restores the nearest before it.
  if (to <= V.Position || from > V.Position) {
    V.Snapshots.Restore(from);
    V.Position = from;
  }
  ViewOfTheViewer view;
  // A long way answers a stop signal as a match does, between two frames.
  while (V.Position < to - 1 && ViewerActive() && AppStopSignal() == 0) StepUnseen();
  if (ViewerActive() && AppStopSignal() == 0) {
    InputsHeldBack held;
    Step(true);
  }
}

void ViewerTick() {
  if (V.PendingStart > 0) {
    const int32_t at = V.PendingStart;
    V.PendingStart = 0;
    // The command line's start may lie beyond the end, where plain playback also goes on.
    const int32_t length = V.Length, end = V.End;
    V.Length = std::max(V.Length, at);
    V.End = std::max(V.End, at);
    ViewerSeek(at);
    V.Length = length, V.End = end;
    return;
  }
  // Escape and the quit leave at every speed, also on a tick that plays no frame.
  if (KeyDown[VkEscape] || KeyDown[VkQuitRequest]) {
    RunFrame(true);
    return;
  }
  ReadControls();
  if (!ViewerActive()) return;
  if (V.BarTicks > 0) --V.BarTicks;
  const int32_t speed = ViewerSpeeds[V.SpeedIndex];
  int frames = 0;
  if (!V.Paused) frames = speed > 0 ? speed : (V.SlowTicks++ % -speed == 0 ? 1 : 0);
  if (frames == 0) {
    ShowAgain();
  } else {
    ViewOfTheViewer view;
    for (int i = 1; i < frames && ViewerActive(); ++i) {
      // At the match's end the window's viewer stops; headless, playback goes on as it always has.
      if (ViewerDrawsBar && AtEnd()) break;
      StepUnseen();
    }
    if (ViewerActive() && !(ViewerDrawsBar && AtEnd())) Step(true);
  }
  if (!ViewerActive()) return;
  if (ViewerDrawsBar && AtEnd() && !V.Paused) ViewerSetPaused(true), ShowAgain();
  if (ViewerDrawsBar) {
    ViewOfTheViewer view;
    MapAhead();
  }
}

size_t ViewerSnapshotBytes() { return V.Snapshots.Bytes(); }
