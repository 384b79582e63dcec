/*
 * Keeps dated copies of finished matches and deletes the oldest when there are too many.
 * ArchiveBegins notes the match in Unarchived; CloseReplayFiles closes the files and lets
 * ArchiveFinished pass the last replay's bytes to ArchiveRecording, which picks a free name, lists
 * it, writes the file and prunes. RecoverLeftRecordings feeds the same path with recordings whose
 * process has died. The list is read from disk at each use and not held in memory.
 */
#include "replay/archive.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/vocabulary.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "replay/files.h"
#include "replay/frames.h"
#include "replay/inspect.h"

int32_t KeepReplays = DefaultKeepReplays;
bool ArchiveMatches = false;

namespace {
struct Pending {
  bool Open = false;
  std::string Map;
  int32_t GameType = 0;
  std::time_t Started = 0;
} Unarchived;

// Nothing here sets it back, so the first problem silences later ones for the rest of the run.
bool ProblemSaid = false;

std::string ListPath() { return ReplayPath(ArchiveListName); }

std::vector<std::string> ReadList() {
  std::vector<std::string> names;
  std::ifstream in(ListPath());
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

void WriteList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  WriteAllBytes(ListPath(), std::vector<uint8_t>(text.begin(), text.end()));
}

// Only letters, digits and a few signs reach a file name; the rest becomes '-'.
std::string FileWord(const std::string& s) {
  std::string out;
  // The unsigned char matters, as isalnum is undefined for negative values. An underscore becomes
  // '-' too, so a map never adds a field separator: "Old_Mill 2" gives "Old-Mill-2".
  for (unsigned char c : s) out += std::isalnum(c) || c == '-' ? static_cast<char>(c) : '-';
  return out.empty() ? "nomap" : out;
}

void SayOnce(const std::string& problem) {
  if (ProblemSaid) return;
  ProblemSaid = true;
  ShowErrorMessage(problem + "; matches are not kept in the archive");
}
}  // namespace

const char* GameShortName(int32_t gameType) { return IsGameType(gameType) ? GameTypes[gameType].ShortName : "game"; }

std::string ArchiveName(const std::tm& when, const std::string& map, int32_t gameType) {
  char stamp[32];
  // Fixed-width fields from year down to second make the names sort by start time.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &when);
  return std::string(stamp) + "_" + FileWord(map) + "_" + GameShortName(gameType) + ".kvr";
}

void ArchiveBegins(const std::string& map, int32_t gameType) {
  Unarchived = Pending{ArchiveMatches && KeepReplays > 0, map, gameType, std::time(nullptr)};
}

std::string ArchiveRecording(const std::vector<uint8_t>& bytes, std::time_t started, const std::string& map, int32_t gameType) {
  std::tm when{};
  localtime_r(&started, &when);
  const std::string name = ArchiveName(when, map, gameType);
  try {
    // Two matches in one second, or a file of that name the player made: a free name beside it.
    std::string kept = name;
    // Cutting 4 characters takes off ".kvr", so "x_dm.kvr" is followed by "x_dm-2.kvr", then
    // "x_dm-3.kvr".
    for (int n = 2; FileExists(ReplayPath(kept)); ++n) kept = name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".kvr";
    // Listed before it is written: a crash between the two leaves a name the pruning drops, never
    // a file the archive does not know and so would keep for ever.
    std::vector<std::string> list = ReadList();
    list.push_back(kept);
    WriteList(list);
    WriteNewFile(ReplayPath(kept), bytes);
    PruneArchive(KeepReplays);
    return kept;
  } catch (const InOutError& e) {
    SayOnce(e.what());
  }
  return "";
}

void ArchiveFinished() {
  if (!Unarchived.Open) return;
  // Cleared before the copy, so a later call does not archive the same match again, even after a
  // failure.
  Unarchived.Open = false;
  // With no frames the last replay is still an earlier match, which must not be archived under
  // this one's name.
  if (Replay.Frames <= 0) return;
  try {
    const std::string kept =
        ArchiveRecording(ReadAllBytes(ReplayPath(LastReplayName)), Unarchived.Started, Unarchived.Map, Unarchived.GameType);
    if (!kept.empty()) CopyReplayNames(ReplayPath(LastReplayName), ReplayPath(kept));
  } catch (const InOutError& e) {
    SayOnce(e.what());
  }
}

void CloseReplayFiles() {
  // The recording must be closed first, since closing puts the frames and names where
  // ArchiveFinished copies them from. Replay.Frames must not be reset before this runs, or the
  // match counts as empty.
  RecordFile.Close();
  PlaybackFile.Close();
  ArchiveFinished();
}

std::vector<std::string> RecoverLeftRecordings() {
  std::vector<std::string> kept;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(Folders.Replays, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    std::string target;
    long pid = 0;
    // A file whose process still runs may belong to another game in the same folder and is left
    // alone.
    if (!SplitPendingName(file, target, pid) || pid == ::getpid() || ProcessRunning(pid)) continue;
    const std::string path = ReplayPath(file);
    if (target == LastReplayName) {
      try {
        std::vector<uint8_t> bytes = ReadAllBytes(path);
        const ReplayInfo info = InspectReplay(bytes, path);
        if (info.Frames > 0) {
          // A frame cut by the kill is no frame: what is kept verifies.
          bytes.resize(bytes.size() - info.TailBytes);
          std::error_code tec;
          // The start time is lost with the process, so the file's last write serves instead, or
          // the present time if that cannot be read.
          const auto written = std::filesystem::last_write_time(it->path(), tec);
          std::time_t when = std::time(nullptr);
          if (!tec) when = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
          const std::string title = info.Map.Texts[0].empty() ? "recovered" : info.Map.Texts[0];
          const std::string name = ArchiveRecording(bytes, when, title, info.Header.GameType);
          if (!name.empty()) kept.push_back(name);
        }
      } catch (const InOutError&) {
        // Not even a header: nothing of a match is in it.
      }
    }
    std::filesystem::remove(it->path(), ec);
    // The loop ends on a set ec, so a failed removal must not leave one behind.
    ec.clear();
  }
  return kept;
}

std::vector<std::string> PruneArchive(int32_t keep) {
  std::vector<std::string> list = ReadList(), left, gone;
  // A name the player removed or renamed is no longer the archive's.
  for (const std::string& n : list)
    if (n.find('/') == std::string::npos && n != LastReplayName && FileExists(ReplayPath(n))) left.push_back(n);
  // Sizes are unsigned, so the comparison keeps the subtraction from wrapping: 23 names with keep
  // 20 give 3, 18 names give 0. A negative keep counts as 0.
  const size_t excess =
      left.size() > static_cast<size_t>(std::max(keep, 0)) ? left.size() - static_cast<size_t>(std::max(keep, 0)) : 0;
  for (size_t i = 0; i < excess; ++i) {
    std::error_code ec;
    if (std::filesystem::remove(ReplayPath(left[i]), ec)) {
      gone.push_back(left[i]);
      std::filesystem::remove(NamesPath(ReplayPath(left[i])), ec);
      ec.clear();
    } else SayOnce("Cannot delete \"" + ReplayPath(left[i]) + "\": " + ec.message());
  }
  left.erase(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(excess));
  if (left != list) WriteList(left);
  return gone;
}
