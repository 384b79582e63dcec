#include "replay/files.h"

#include "platform/errors.h"

ByteFile RecordFile;
ByteFile PlaybackFile;
std::vector<std::string> ReplayList{""};
int SelectedReplay = 0;

std::string ReplayPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..")
    throw InOutError("\"" + name + "\" is not a replay name");
  return std::string(ReplayFolder) + "/" + name;
}
