#include "replay/save.h"

#include "core/state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "replay/files.h"

namespace {
// A bare file name: nothing that could reach outside the replay folder or hide as ".kvr".
bool KeepableName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}
}  // namespace

bool SaveReplay(const std::string& name) {
  // The recording's last frames are on the disk before it is copied.
  RecordFile.Close();
  if (!KeepableName(name)) return false;
  const std::string folder = std::string(ReplayFolder) + "/";
  if (FileExists(folder + name + ".kvr")) return false;
  CopyFileNoOverwrite(folder + LastReplayName, folder + name + ".kvr");
  return true;
}

bool SaveReplay() { return SaveReplay(ReplayName); }
