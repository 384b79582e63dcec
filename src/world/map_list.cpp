/*
 * Collects map names from the shipped folder and the player's own into MapList, and turns an entry
 * back into a path or a display name. The list holds bare names, so MapPath looks up the folder
 * again at each call.
 */
#include "world/map_list.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/folders.h"

std::vector<std::string> MapList{""};
int SelectedMap = 0;

void FillFileList(std::vector<std::string>& list, const std::vector<std::string>& folders, const char* pattern, int maxEntries) {
  std::vector<std::string> found;
  for (size_t i = 0; i < folders.size(); ++i) {
    if (folders[i].empty() || (i > 0 && !DirExists(folders[i]))) continue;
    for (std::string& name : FindFilesIn(folders[i], pattern)) found.push_back(std::move(name));
  }
  // A name in two folders is one entry: the player's own file stands for it.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // The list changes only here, after all folders have been searched, so an exception from the
  // search leaves the old entries alone.
  list.resize(1);
  for (const std::string& f : found) {
    // The size counts entry 0 too: with a limit of 200 the loop stops at size 201, which is 200
    // names.
    if (static_cast<int>(list.size()) > maxEntries) break;
    list.push_back(f.substr(0, 255));
  }
}

void ListMaps() { FillFileList(MapList, {Folders.Data + "maps", Folders.UserMaps}, "*.kvm", MaxListedMaps); }

std::string MapPath(const std::string& entry) {
  if (entry.find('/') != std::string::npos) return entry;
  if (!Folders.UserMaps.empty() && !entry.empty() && FileExists(Folders.UserMaps + entry)) return Folders.UserMaps + entry;
  return Folders.Data + "maps/" + entry;
}

std::string DisplayName(const std::string& fileName) {
  // A map from a folder of the player's own is named without its folder.
  const size_t slash = fileName.rfind('/');
  const std::string file = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  // "a.kvm" has five characters and gives "a".
  return file.size() < 5 ? std::string() : file.substr(0, file.size() - 4);
}

int FindListedMap(const std::string& name) {
  for (size_t i = 1; i < MapList.size(); ++i)
    if (DisplayName(MapList[i]) == name) return static_cast<int>(i);
  return 0;
}
