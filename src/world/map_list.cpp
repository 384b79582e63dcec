#include "world/map_list.h"

#include "platform/files.h"

std::vector<std::string> MapList{""};
int SelectedMap = 0;

void FillFileList(std::vector<std::string>& list, const char* folder, const char* pattern, int maxEntries) {
  std::vector<std::string> found;
  ChDir(folder);
  try {
    found = FindFiles(pattern);
  } catch (...) {
    ChDir("..");
    throw;
  }
  ChDir("..");
  list.resize(1);
  for (const std::string& f : found) {
    if (static_cast<int>(list.size()) > maxEntries) break;
    list.push_back(f.substr(0, 255));
  }
}

void ListMaps() { FillFileList(MapList, "maps", "*.kvm", MaxListedMaps); }

std::string DisplayName(const std::string& fileName) {
  // A map from a folder of the player's own is named without its folder.
  const size_t slash = fileName.rfind('/');
  const std::string file = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  return file.size() < 5 ? std::string() : file.substr(0, file.size() - 4);
}

std::string MapPath(const std::string& entry) { return entry.find('/') != std::string::npos ? entry : "maps/" + entry; }

int FindListedMap(const std::string& name) {
  for (size_t i = 1; i < MapList.size(); ++i)
    if (DisplayName(MapList[i]) == name) return static_cast<int>(i);
  return 0;
}
