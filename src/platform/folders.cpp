#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "platform/kept_results.h"

namespace fs = std::filesystem;

GameFolders Folders{"", "", "replays/", "", "", true, ""};

namespace {
// The install rules name the shared data folder as seen from the programs' folder.
#ifndef FRAGFIELD_DATA_FROM_PROGRAM
#define FRAGFIELD_DATA_FROM_PROGRAM "../share/games/fragfield"
#endif
constexpr const char* DataFromProgram = FRAGFIELD_DATA_FROM_PROGRAM;

std::string Slashed(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  return s.empty() || s.back() == '/' ? s : s + "/";
}

bool Writable(const fs::path& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

// An XDG base folder: the variable when it holds an absolute path, else its place under HOME.
fs::path Base(const std::function<const char*(const char*)>& env, const char* name, const char* underHome) {
  const char* v = env(name);
  if (v && v[0] == '/') return v;
  const char* home = env("HOME");
  return fs::path(home && home[0] == '/' ? home : "/") / underHome;
}
}  // namespace

GameFolders FindGameFolders(const std::string& program, const std::string& dataFromProgram,
                            const std::function<const char*(const char*)>& env) {
  std::error_code ec;
  const fs::path own = program.empty() ? fs::path(".") : fs::path(program);
  GameFolders f;
  if (fs::is_directory(own / "maps", ec)) {
    f.Data = Slashed(own);
    const fs::path replays = own / "replays";
    if (Writable(own) && (!fs::exists(replays, ec) || Writable(replays))) {
      f.Settings = f.State = f.Data;
      f.Replays = f.Data + "replays/";
      f.Cache = f.Data + "cache/";
      return f;
    }
  } else {
    f.Data = Slashed(own / dataFromProgram);
  }
  f.Beside = false;
  const fs::path data = Base(env, "XDG_DATA_HOME", ".local/share") / "fragfield";
  f.Settings = Slashed(Base(env, "XDG_CONFIG_HOME", ".config") / "fragfield");
  f.Replays = Slashed(data / "replays");
  f.UserMaps = Slashed(data / "maps");
  f.State = Slashed(Base(env, "XDG_STATE_HOME", ".local/state") / "fragfield");
  f.Cache = Slashed(Base(env, "XDG_CACHE_HOME", ".cache") / "fragfield");
  return f;
}

GameFolders ProgramGameFolders() {
  return FindGameFolders(ProgramFolder(), DataFromProgram, [](const char* name) { return std::getenv(name); });
}

void EnterGameFolders() {
  Folders = ProgramGameFolders();
  MakeWritableFolders(Folders);
  KeptResultsFolder = Folders.Cache;
  std::error_code ec;
  if (!Folders.Data.empty()) fs::current_path(Folders.Data, ec);
  // From inside it the data is named as a copy beside itself names it: "maps/NAME.kvm".
  if (!ec) Folders.Data.clear();
  ShippedResultsFolder = Folders.Data + "kept/";
}

namespace {
// The player's folders are his alone, as the XDG rules ask of a folder a program makes.
void MakeOwnFolder(fs::path dir, mode_t mode) {
  if (!dir.has_filename()) dir = dir.parent_path();
  std::error_code ec;
  if (dir.empty() || fs::exists(dir, ec)) return;
  MakeOwnFolder(dir.parent_path(), mode);
  ::mkdir(dir.c_str(), mode);
}
}  // namespace

void MakeWritableFolders(const GameFolders& f) {
  for (const std::string& dir : {f.Settings, f.Replays, f.UserMaps, f.State, f.Cache})
    if (!dir.empty()) MakeOwnFolder(dir, f.Beside ? 0777 : 0700);
}
