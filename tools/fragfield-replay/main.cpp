// fragfield-replay: looks into a replay (info) or plays it headless and checks that the
// simulation reproduces it (verify).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/catalogue.h"
#include "core/components.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "replay/inspect.h"
#include "shell/form.h"
#include "shell/replay_check.h"

namespace fs = std::filesystem;

namespace {
const char* const Usage =
    "Usage: fragfield-replay info FILE     header, map and frame count\n"
    "       fragfield-replay verify FILE   play it headless; exit 0 when every position matches\n"
    "FILE is a path, or the name of a file in the game's replays folder.\n";

fs::path ProgramFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path();
}

fs::path Resolve(const std::string& file, const fs::path& program) {
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) return fs::absolute(file, ec);
  for (const fs::path& p : {program / "replays" / file, program / "replays" / (file + ".kvr")})
    if (fs::is_regular_file(p, ec)) return p;
  throw InOutError("There is no replay \"" + file + "\" (neither a file nor a name in \"" +
                   (program / "replays").string() + "\")");
}

int Info(const fs::path& file) {
  std::vector<uint8_t> bytes = ReadAllBytes(file.string());
  std::fputs(DescribeReplay(InspectReplay(bytes, file.string())).c_str(), stdout);
  return 0;
}

// The game reads replays only from "replays" below its folder, so the check runs in a scratch
// folder holding a copy, with the program's sounds beside it as the game would have them.
int Verify(const fs::path& file, const fs::path& program) {
  InspectReplay(ReadAllBytes(file.string()), file.string());
  const fs::path scratch = fs::temp_directory_path() / ("fragfield-verify-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch / "replays");
  fs::copy_file(file, scratch / "replays" / file.filename());
  fs::create_directory_symlink(program / "sound", scratch / "sound", ec);
  const fs::path old = fs::current_path();
  fs::current_path(scratch);

  SetMessageBoxesEnabled(false);
  AppOptions o;
  o.Headless = true;
  AppOpen(o, AppEvents{});
  static TForm1 form;
  Form1 = &form;
  form.DXDraw1InitializeSurface();
  form.be();
  ReplayCheck c = CheckReplay(form, file.filename().string());
  AppShutdown();
  fs::current_path(old);
  fs::remove_all(scratch, ec);

  std::printf("%s\n", DescribeCheck(c).c_str());
  if (c.CutShort) std::fprintf(stderr, "fragfield-replay: the last frame of \"%s\" is cut short and was not played\n", file.c_str());
  return c.Ok() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "info" && std::string(argv[1]) != "verify")) {
    std::fputs(Usage, argc == 2 && std::string(argv[1]) == "--help" ? stdout : stderr);
    return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
  }
  const fs::path program = ProgramFolder(argv[0]);
  try {
    const fs::path file = Resolve(argv[2], program);
    return std::string(argv[1]) == "info" ? Info(file) : Verify(file, program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fragfield-replay: %s\n", e.what());
    return 2;
  }
}
