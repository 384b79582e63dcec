#pragma once
// Watching a replay: pause and resume, seven speeds, one frame forward while paused, seeking
// ten seconds either way or to any frame through the bar along the bottom, and following one
// fighter's view or viewing all. Every frame runs the whole step (shell/simulate.h): a frame
// nobody sees only drops its picture and its sounds, so fast forward and seeking end in exactly the state
// straight playback reaches. Seeking back restores the nearest snapshot and plays on from it.
#include <cstdint>
#include <string>

#include "replay/inspect.h"

inline constexpr int32_t SeekFrames = 10 * FramesPerSecond;
// Snapshots are kept every this many frames: a seek plays at most this many frames on.
inline constexpr int32_t SnapshotEvery = 200;
// The speeds the viewer steps through: a negative entry n plays one frame every -n ticks.
inline constexpr int32_t ViewerSpeeds[7] = {-4, -2, 1, 2, 4, 8, 16};
inline constexpr int NormalSpeed = 2;

// Where the command line asks the viewer to start (0: at the first frame).
extern int32_t ViewerStartAt;
// The bar and its cursor are drawn only where somebody watches: not headless, so a headless
// screenshot and an exported picture show the match alone.
extern bool ViewerDrawsBar;

struct ViewerStatus {
  int32_t Position;  // frames played since the match start
  int32_t Length;    // the match's own frames
  int32_t End;       // the frame its match is over in (Length + 1), where the window's viewer stops
  bool Paused;
  int SpeedIndex;  // into ViewerSpeeds
  int32_t Follow;  // the fighter whose view is shown; 0 views all
};
ViewerStatus ViewerNow();

// A playback has started; its first frame has not run yet.
void ViewerBegin();
// The playback of the command line or the set-up screen runs under the viewer (not the replay
// behind the menus).
bool ViewerActive();
// One tick of the timer while the viewer is active: its keys and the bar, then the frames the
// speed asks for.
void ViewerTick();
// Plays or restores its way to the state after `position` frames (1..length) and shows it.
void ViewerSeek(int32_t position);
void ViewerSetPaused(bool paused);
void ViewerSetSpeed(int index);
// 0 views all; a slot in play has its view followed.
void ViewerFollow(int32_t slot);
// Memory the viewer's snapshots take.
size_t ViewerSnapshotBytes();
