#include "world/map_list.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/folders.h"

std::vector<std::string> MapList{""};
int SelectedMap = 0;

void FillFileList(std::vector<std::string>& list, const std::vector<std::string>& folders, const char* pattern,
                  int maxEntries) {
  std::vector<std::string> found;
  for (size_t i = 0; i < folders.size(); ++i) {
    if (folders[i].empty() || (i > 0 && !DirExists(folders[i]))) continue;
    for (std::string& name : FindFilesIn(folders[i], pattern)) found.push_back(std::move(name));
  }
  // A name in two folders is one entry: the player's own file stands for it.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  list.resize(1);
  for (const std::string& f : found) {
    if (static_cast<int>(list.size()) > maxEntries) break;
    list.push_back(f.substr(0, 255));
  }
}

void ListMaps() { FillFileList(MapList, {Folders.Data + "maps", Folders.UserMaps}, "*.kvm", MaxListedMaps); }

std::string MapPath(const std::string& name) {
  if (!Folders.UserMaps.empty() && !name.empty() && FileExists(Folders.UserMaps + name)) return Folders.UserMaps + name;
  return Folders.Data + "maps/" + name;
}

std::string DisplayName(const std::string& fileName) {
  return fileName.size() < 5 ? std::string() : fileName.substr(0, fileName.size() - 4);
}

int FindListedMap(const std::string& name) {
  for (size_t i = 1; i < MapList.size(); ++i)
    if (DisplayName(MapList[i]) == name) return static_cast<int>(i);
  return 0;
}
