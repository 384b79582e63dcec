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

// Only called with keepable names, which ReplayPath never refuses.
std::string KeptPath(const std::string& name) { return ReplayPath(name + ".kvr"); }

// The longest name the end screen's box takes.
constexpr size_t LongestName = 24;
}  // namespace

std::string NextFreeReplayName(const std::string& name) {
  if (!KeepableName(name)) return "";
  for (int n = 2; n < 10000; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    const std::string candidate = name.substr(0, LongestName > suffix.size() ? LongestName - suffix.size() : 0) + suffix;
    if (!FileExists(KeptPath(candidate))) return candidate;
  }
  return "";
}

SaveOutcome TrySaveReplay(const std::string& name) {
  SaveOutcome out;
  // A name refused leaves the recording open: the match is still being recorded.
  if (name.empty()) {
    out.Problem = "the replay needs a name";
    return out;
  }
  if (!KeepableName(name)) {
    out.Problem = "a replay name cannot hold / or \\";
    return out;
  }
  if (FileExists(KeptPath(name))) {
    out.FreeName = NextFreeReplayName(name);
    out.Problem = "a replay \"" + name + "\" is kept already";
    return out;
  }
  try {
    RecordFile.Close();
  } catch (const InOutError& e) {
    out.Problem = e.what();
    return out;
  }
  try {
    CopyFileNoOverwrite(ReplayPath(LastReplayName), KeptPath(name));
  } catch (const InOutError& e) {
    out.Problem = e.what();
    return out;
  }
  CopyReplayNames(ReplayPath(LastReplayName), KeptPath(name));
  out.Saved = true;
  return out;
}

bool SaveReplay(const std::string& name) { return TrySaveReplay(name).Saved; }

SaveOutcome SaveReplay() { return TrySaveReplay(ReplayName); }
