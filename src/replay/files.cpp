#include "replay/files.h"

#include "platform/errors.h"
#include <chrono>
#include <ctime>
#include <filesystem>
#include <unistd.h>

#include "replay/archive.h"
#include "replay/frames.h"
#include "replay/inspect.h"

RecordingFile RecordFile;
ByteFile PlaybackFile;
std::vector<std::string> ReplayList{""};
int SelectedReplay = 0;

std::string ReplayPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..")
    throw InOutError("\"" + name + "\" is not a replay name");
  return std::string(ReplayFolder) + "/" + name;
}

std::string ReplayEntryPath(const std::string& entry) { return !entry.empty() && entry[0] == '/' ? entry : ReplayPath(entry); }

void RecordingFile::Close() {
  if (IsOpen() && Uncommitted() && Replay.Frames > 0) {
    WriteWaitingFrames();
    Commit();
  }
  ByteFile::Close();
}

std::vector<std::string> RecoverLeftRecordings() {
  std::vector<std::string> kept;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(ReplayFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    std::string target;
    long pid = 0;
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
          const auto written = std::filesystem::last_write_time(it->path(), tec);
          std::time_t when = std::time(nullptr);
          if (!tec)
            when = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
          const std::string title = info.Map.Texts[0].empty() ? "recovered" : info.Map.Texts[0];
          const std::string name = ArchiveRecording(bytes, when, title, info.Header.GameType);
          if (!name.empty()) kept.push_back(name);
        }
      } catch (const InOutError&) {
        // Not even a header: nothing of a match is in it.
      }
    }
    std::filesystem::remove(it->path(), ec);
    ec.clear();
  }
  return kept;
}

void CloseReplayFiles() {
  RecordFile.Close();
  PlaybackFile.Close();
  ArchiveFinished();
}
