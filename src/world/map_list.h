#pragma once
// The maps the front end offers: the .kvm files of "maps", entries 1..200 of MapList.
#include <string>
#include <vector>

inline constexpr int MaxListedMaps = 200;

// Entry 0 is empty (no map); the map list fills the rest.
extern std::vector<std::string> MapList;
extern int SelectedMap;

// Entry 0 stays as it is; a missing folder throws InOutError and leaves the list untouched.
void ListMaps();
// Entries 1.. of `list` := the names in `folder` matching `pattern`, at most `maxEntries`, cut to
// 255 characters; entry 0 is kept (an empty list gets an empty one). Throws InOutError.
void FillFileList(std::vector<std::string>& list, const char* folder, const char* pattern, int maxEntries);
// The name without its four-character extension; names of fewer than five characters give "".
std::string DisplayName(const std::string& fileName);
// Where an entry's file is: "maps/NAME", or the path itself for a map the command line named by
// its path.
std::string MapPath(const std::string& entry);
// The entry of MapList whose display name is `name`, or 0.
int FindListedMap(const std::string& name);
