#include "replay/files.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"

ByteFile RecordFile;
ByteFile PlaybackFile;
std::vector<std::string> ReplayList{""};
int SelectedReplay = 0;

std::string ReplayPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..")
    throw InOutError("\"" + name + "\" is not a replay name");
  const std::string own = Folders.Replays + name;
  // The demo and any other replay the game ships stay in its read-only data.
  const std::string shipped = Folders.Data + ReplayFolder + "/" + name;
  return shipped != own && !FileExists(own) && FileExists(shipped) ? shipped : own;
}
