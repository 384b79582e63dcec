#include "world/map_list.h"

#include "core/replay_files.h"
#include "platform/files.h"

void ListMaps() {
  std::vector<std::string> found;
  ChDir("maps");
  try {
    found = FindFiles("*.kvm");
  } catch (...) {
    ChDir("..");
    throw;
  }
  ChDir("..");
  if (MapList.empty()) MapList.emplace_back();
  MapList.resize(1);
  for (const std::string& f : found) {
    if (static_cast<int>(MapList.size()) > MaxListedMaps) break;
    MapList.push_back(f.substr(0, 255));
  }
}

std::string DisplayName(const std::string& fileName) {
  return fileName.size() < 5 ? std::string() : fileName.substr(0, fileName.size() - 4);
}

int FindListedMap(const std::string& name) {
  for (size_t i = 1; i < MapList.size(); ++i)
    if (DisplayName(MapList[i]) == name) return static_cast<int>(i);
  return 0;
}
