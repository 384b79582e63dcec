/*
 * Plays a replay tick by tick on the form and turns a range of its frames into PNG files or one
 * video. RenderReplay checks the request, starts playback with the first tick, then runs each
 * frame up to the last wanted one, since a later frame is reached only by playing those before it.
 * For a video, pictures are piped to ffmpeg during the loop while the sound gathers in memory;
 * Finish must follow the last picture to join the two.
 */
#include "shell/replay_render.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "core/state.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/wav.h"
#include "replay/files.h"
#include "replay/frames.h"
#include "shell/form.h"
#include "shell/menu_action.h"
#include "shell/replay_start.h"
#include "shell/replay_viewer.h"

namespace fs = std::filesystem;

std::string RenderedName(int32_t frame) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "frame-%06d.png", static_cast<int>(frame));
  return buf;
}

std::string FindFfmpeg() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty entry in PATH stands for the current folder. With PATH unset the loop has no
    // entries and the result is "".
    const std::string f = (dir.empty() ? "." : dir) + "/ffmpeg";
    if (::access(f.c_str(), X_OK) == 0) return f;
  }
  return "";
}

namespace {
// Makes one shell word of a path. A single quote closes the string, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

void Run(const std::string& command, const std::string& what) {
  if (std::system(command.c_str()) != 0) throw InOutError("ffmpeg could not " + what);
}

// The video's pictures go to ffmpeg as they are drawn; the sound follows once the range is
// played, and a second ffmpeg puts the two together.
class VideoOut {
 public:
  VideoOut(const std::string& ffmpeg, const std::string& out, int32_t every)
      : Ffmpeg(ffmpeg), Out(out), Scratch(MakeTempFolder("fragfield-video")) {
    // A tick is 30 ms: 100/3 pictures a second, fewer when only every K-th is kept.
    const std::string rate = "100/" + std::to_string(3 * every);
    // Raw video carries no header, so the size and pixel format given here must match what Picture
    // writes: 640 by 480, three bytes a pixel. With every at 2 the rate is 100/6, so each picture
    // lasts two ticks.
    const std::string cmd = Quoted(Ffmpeg) +
                            " -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgb24 -s 640x480 -framerate " + rate +
                            " -i - -c:v libx264 -pix_fmt yuv420p " + Quoted((Scratch / "pictures.mp4").string());
    Pipe = ::popen(cmd.c_str(), "w");
    if (!Pipe) throw InOutError("Cannot start ffmpeg (" + Ffmpeg + ")");
  }
  // Also runs when Picture or Finish throws. The pipe is closed before its folder goes, and the
  // error code keeps a failed removal from throwing out of the destructor.
  ~VideoOut() {
    if (Pipe) ::pclose(Pipe);
    std::error_code ec;
    fs::remove_all(Scratch, ec);
  }
  void Picture(const Surface& s) {
    Row.resize(static_cast<size_t>(s.Width()) * 3);
    for (int y = 0; y < s.Height(); ++y) {
      const uint16_t* p = s.Row(y);
      for (int x = 0; x < s.Width(); ++x) Row[3 * x] = R565(p[x]), Row[3 * x + 1] = G565(p[x]), Row[3 * x + 2] = B565(p[x]);
      if (std::fwrite(Row.data(), 1, Row.size(), Pipe) != Row.size()) throw InOutError("ffmpeg stopped taking pictures");
    }
  }
  void Sound(const std::vector<float>& tick) { Mixed.insert(Mixed.end(), tick.begin(), tick.end()); }
  void Finish() {
    // Closing the pipe ends ffmpeg's input and waits for it to exit, so pictures.mp4 is complete
    // before the second run reads it. Pipe is then cleared, or the destructor would close it
    // again.
    const int rc = ::pclose(Pipe);
    Pipe = nullptr;
    if (rc != 0) throw InOutError("ffmpeg could not encode the pictures");
    const std::string wav = (Scratch / "sound.wav").string();
    WriteStereoWav(wav, MixRate, Mixed);
    Run(Quoted(Ffmpeg) + " -hide_banner -loglevel error -y -i " + Quoted((Scratch / "pictures.mp4").string()) + " -i " +
            Quoted(wav) + " -c:v copy -c:a aac -shortest " + Quoted(Out),
        "write \"" + Out + "\"");
  }

 private:
  std::string Ffmpeg, Out;
  fs::path Scratch;
  std::FILE* Pipe = nullptr;
  std::vector<uint8_t> Row;
  std::vector<float> Mixed;
};
}  // namespace

RenderResult RenderReplay(TForm1& form, const RenderRequest& r) {
  if (r.Every < 1) throw InOutError("--every needs a number of frames from 1");
  std::string ffmpeg;
  if (!r.Video.empty()) {
    ffmpeg = FindFfmpeg();
    if (ffmpeg.empty()) throw InOutError(NoFfmpeg);
  } else {
    std::error_code ec;
    fs::create_directories(r.OutDir, ec);
    if (!fs::is_directory(r.OutDir))
      throw InOutError("Cannot make the folder \"" + r.OutDir + "\"" + (ec ? ": " + ec.message() : ""));
  }
  SelectReplayEntry(r.Replay);
  form.Timer.Tag = 0;
  form.FirstAction = MenuPlayReplay;
  // The first tick starts the replay and plays its first frame, as the command line's would.
  form.TimerTimer();
  if (!ViewerActive()) throw InOutError("\"" + r.Replay + "\" cannot be played");
  const int32_t length = ViewerNow().Length;
  RenderResult out;
  out.From = r.From;
  out.To = r.To == 0 ? length : r.To;
  if (out.From < 1 || out.From > out.To || out.To > length)
    throw InOutError("the replay has frames 1 to " + std::to_string(length) + "; --from " + std::to_string(out.From) + " --to " +
                     std::to_string(out.To) + " lies outside them");
  if (r.View != 0) {
    // ViewerFollow silently ignores a slot without a fighter, so only reading Follow back tells. A
    // changed view also redraws the frame on show.
    ViewerFollow(r.View);
    if (ViewerNow().Follow != r.View) throw InOutError("there is no fighter in slot " + std::to_string(r.View));
  }
  std::unique_ptr<VideoOut> video;
  // Made only after the range and the view are accepted, so a refused request starts no ffmpeg.
  if (!ffmpeg.empty()) video = std::make_unique<VideoOut>(ffmpeg, r.Video, r.Every);
  std::vector<float> tick;
  for (int32_t f = 1; f <= out.To; ++f) {
    // Frame 1 was already played by the tick that started the replay.
    if (f > 1) form.TimerTimer();
    if (video) {
      AudioRenderHeadless(1323, &tick);  // the 30 ms of sound this tick made
      if (f >= out.From) video->Sound(tick);
    }
    // Counted from From, not from frame 1: From 10, To 17 and Every 3 give frames 10, 13 and 16. A
    // skipped frame inside the range has still given its sound above.
    if (f < out.From || (f - out.From) % r.Every != 0) continue;
    if (video) video->Picture(DXDraw1.Back);
    else SaveSurfacePng(DXDraw1.Back, (fs::path(r.OutDir) / RenderedName(f)).string());
    ++out.Pictures;
  }
  if (video) video->Finish();
  return out;
}
