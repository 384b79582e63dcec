// fragfield-replay: looks into a replay (info), plays it headless and checks that the
// simulation reproduces it (verify), or exports its frames as pictures or a video (render).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/catalogue.h"
#include "core/components.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "replay/inspect.h"
#include "shell/form.h"
#include "core/state.h"
#include "platform/sound.h"
#include "shell/replay_check.h"
#include "shell/replay_render.h"
#include "tool_options.h"

namespace fs = std::filesystem;

namespace {
// The command line names a command and a replay, which is resolved to a path and given to Info,
// Verify or Render. Each inspects the file first, then builds a Scratch, which starts the game
// headless in a temporary folder, and plays the replay there by its bare file name. Scratch
// changes state of the whole process, such as the current folder, Form1 and the match limits, so
// paths from the user have to be made absolute before it exists. Failures travel as exceptions to
// main, which turns them into exit codes; Verify also returns 1 for a replay that played but did
// not pass.
const char* const Usage =
    "Usage: fragfield-replay info FILE     header, map, length and every fighter's final frags\n"
    "       fragfield-replay verify FILE   play it headless; exit 0 when every position matches\n"
    "       fragfield-replay render FILE --out DIR [--from F] [--to T] [--every K] [--view SLOT|all]\n"
    "                                      frames F..T (every K-th) as DIR/frame-NNNNNN.png\n"
    "       fragfield-replay render FILE --video OUT.mp4 [--from F] [--to T] [--every K] [--view SLOT|all]\n"
    "                                      the same frames and the match's sound through ffmpeg\n"
    "       fragfield-replay --help | --version\n"
    "FILE is a path, or the name of a file in the game's replays folder.\n"
    "Exit status: 0 done (verify: every position matches), 1 a failure, 2 a usage error.\n";

// The player's replays first, then those the game ships (the demo).
fs::path Resolve(const std::string& file, const GameFolders& folders) {
  // A path that exists as given wins over the folders, and it is made absolute while the current
  // folder is still the caller's. For "duel" the search then tries "duel" and "duel.kvr" in the
  // player's folder before the same two in the game's. The error_code makes a failed lookup count
  // as not found instead of throwing.
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) return fs::absolute(file, ec);
  for (const fs::path& dir : {fs::path(folders.Replays), fs::path(folders.Data) / "replays"})
    for (const fs::path& p : {dir / file, dir / (file + ".kvr")})
      if (fs::is_regular_file(p, ec)) return p;
  throw InOutError("There is no replay \"" + file + "\" (neither a file nor a name in \"" + folders.Replays + "\")");
}

// The game reads replays only from "replays" below its folder, so playing one runs in a scratch
// folder holding a copy, with the game's sounds and pictures beside it as the game has them.
class Scratch {
 public:
  Scratch(const fs::path& file, const fs::path& data, bool sound)
      : Dir(MakeTempFolder("fragfield-replay")), Old(fs::current_path()) {
    std::error_code ec;
    fs::create_directories(Dir / "replays");
    // The copy keeps its file name, because the callers ask for the replay by that name alone.
    fs::copy_file(file, Dir / "replays" / file.filename());
    // The folders are linked, not copied. One that is missing is skipped, and a link that cannot
    // be made is ignored through ec.
    for (const char* folder : {"sound", "gfx"})
      if (fs::exists(data / folder)) fs::create_directory_symlink(data / folder, Dir / folder, ec);
    // From here on relative paths mean the scratch folder, which is where the game finds
    // "replays".
    fs::current_path(Dir);
    SetMessageBoxesEnabled(false);
    AppOptions o;
    o.Headless = true;
    AppOpen(o, AppEvents{});
    if (sound) AudioOpen(true);
    // Being static, the form is built once and outlives the Scratch, so Form1 never points at a
    // destroyed object. A second Scratch in the same process would get the same form again, with
    // whatever state it holds.
    static TForm1 form;
    Form1 = &form;
    form.DXDraw1InitializeSurface();
    form.be();
    // As the game's command line leaves them.
    ViewAll = true;
    Match.FragLimit = Match.TimeLimit = 0;
  }
  // Sound and game are shut down before their folder goes, and the process steps back to the old
  // folder before removing the one it stood in. remove_all deletes the sound and gfx links
  // themselves without following them, so the game's own folders stay. The error_code forms are
  // used because an exception leaving a destructor would end the program.
  ~Scratch() {
    AudioClose();
    AppShutdown();
    std::error_code ec;
    fs::current_path(Old, ec);
    fs::remove_all(Dir, ec);
  }
  TForm1& Form() { return *Form1; }

 private:
  fs::path Dir, Old;
};

// The header is printed before the match is played, so it appears even if playing fails. Only
// c.Error stops the command: positions that do not match leave the exit status at 0, as judging
// them is left to Verify.
int Info(const fs::path& file, const fs::path& data) {
  const ReplayInfo info = InspectReplayFile(file.string());
  std::fputs(DescribeReplay(info).c_str(), stdout);
  // The frags are the simulation's: the match is played to its end.
  Scratch scratch(file, data, false);
  ReplayCheck c = CheckReplay(scratch.Form(), file.filename().string());
  if (!c.Error.empty()) throw InOutError(c.Error);
  // This takes no argument and describes the state the played match has left, so it has to follow
  // CheckReplay.
  std::fputs(DescribeFinalFrags().c_str(), stdout);
  return 0;
}

int Verify(const fs::path& file, const fs::path& data) {
  // Read from its header and map alone: a long replay is never held whole.
  InspectReplayFile(file.string());
  // The result is declared outside the block so that it outlives the Scratch. By the time it is
  // printed, the game is closed and the old folder is current again.
  ReplayCheck c;
  {
    Scratch scratch(file, data, false);
    c = CheckReplay(scratch.Form(), file.filename().string());
  }
  std::printf("%s\n", DescribeCheck(c).c_str());
  // A cut last frame is only a warning on standard error; the exit status rests on c.Ok() alone.
  if (c.CutShort)
    std::fprintf(stderr, "fragfield-replay: the last frame of \"%s\" is cut short and was not played\n", file.c_str());
  return c.Ok() ? 0 : 1;
}

// There is no errno test because the upper limit covers overflow. "5000000000" is either read as
// it is or clamped to 2147483647 where long has 32 bits, and both exceed 1000000000. That limit
// also makes the cast to int32_t exact.
int32_t Number(const std::string& option, const std::string& v, int32_t least) {
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || !end || *end || n < least || n > 1000000000)
    throw UsageError(option + " needs a number from " + std::to_string(least) + ", not \"" + v + "\"");
  return static_cast<int32_t>(n);
}

int Render(const fs::path& file, const fs::path& data, int argc, char** argv) {
  RenderRequest r;
  // Options start at 3, after the program, the command and the file, and each one takes a value.
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) throw UsageError(a + " needs a value (try --help)");
    const std::string v = argv[++i];
    // Made absolute now, because a relative path used after Scratch has changed the folder would
    // land in the scratch folder and be deleted with it. For --view, slots count from 1 and 0
    // stands for all.
    if (a == "--out") r.OutDir = fs::absolute(v).string();
    else if (a == "--video") r.Video = fs::absolute(v).string();
    else if (a == "--from") r.From = Number(a, v, 1);
    else if (a == "--to") r.To = Number(a, v, 1);
    else if (a == "--every") r.Every = Number(a, v, 1);
    else if (a == "--view") r.View = v == "all" ? 0 : Number(a, v, 1);
    else throw UsageError("unknown option \"" + a + "\" for render (try --help)");
  }
  // The two are equal when both are missing or both are given, so exactly one output gets through.
  if (r.OutDir.empty() == r.Video.empty()) throw UsageError("render writes either --out DIR or --video FILE.mp4");
  // The result is not used; the call stands here so that anything it throws ends the command
  // before the game is started.
  InspectReplay(ReadAllBytes(file.string()), file.string());
  // Said before anything is played.
  if (!r.Video.empty() && FindFfmpeg().empty()) throw InOutError(NoFfmpeg);
  r.Replay = file.filename().string();
  Scratch scratch(file, data, !r.Video.empty());
  const RenderResult done = RenderReplay(scratch.Form(), r);
  if (r.Video.empty()) std::printf("%d pictures of frames %d to %d in %s\n", done.Pictures, done.From, done.To, r.OutDir.c_str());
  else std::printf("%d frames %d to %d with their sound in %s\n", done.Pictures, done.From, done.To, r.Video.c_str());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (const int rc = AnswerStandardOptions(argc, argv, "fragfield-replay", Usage); rc >= 0) return rc;
  const std::string command = argc >= 2 ? argv[1] : "";
  const bool known = command == "info" || command == "verify" || command == "render";
  // Only render may have more than three arguments. "render FILE" alone passes here and is refused
  // in Render for naming no output.
  if (!known || argc < 3 || (command != "render" && argc != 3)) return ToolUsage(Usage);
  const GameFolders folders = ProgramGameFolders();
  const fs::path data = folders.Data;
  try {
    const fs::path file = Resolve(argv[2], folders);
    if (command == "info") return Info(file, data);
    if (command == "verify") return Verify(file, data);
    return Render(file, data, argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "fragfield-replay: %s\n", e.what());
    return ToolUsageError;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fragfield-replay: %s\n", e.what());
    return ToolFailed;
  }
}
