#pragma once
// A replay exported headless: numbered PNG pictures of its frames, or a video made by ffmpeg
// from the same pictures and the mixed sound. Frame F's picture is exactly the screen that
// `fragfield --headless --replay NAME --frames F --screenshot` writes.
#include <cstdint>
#include <string>

class TForm1;

struct RenderRequest {
  std::string Replay;  // a file in "replays" of the current folder
  std::string OutDir;  // pictures go here as frame-000001.png ...
  std::string Video;   // or, when set, one video file
  int32_t From = 1;
  int32_t To = 0;  // 0: the last frame of the file
  int32_t Every = 1;
  int32_t View = 0;  // 0 views all; a slot follows that fighter's view
};

struct RenderResult {
  int32_t Pictures = 0;
  int32_t From = 0, To = 0;
};

// The file name of frame `frame`'s picture.
std::string RenderedName(int32_t frame);
// The ffmpeg on the PATH, or "" when there is none, and what --video says then.
std::string FindFfmpeg();
inline constexpr const char* NoFfmpeg =
    "ffmpeg is not installed, and --video needs it; install ffmpeg, or write PNG pictures with --out DIR";
// Plays the replay through `form` (built, `be` run) and writes what `r` asks. Throws InOutError
// with a plain reason: no such replay, a range outside it, a folder that cannot be written,
// ffmpeg missing or failing.
RenderResult RenderReplay(TForm1& form, const RenderRequest& r);
