#pragma once
// The maps the front end offers: the .kvm files of "maps", entries 1..200 of MapList.
#include <string>
#include <vector>

inline constexpr int MaxListedMaps = 200;

// Entry 0 is empty (no map); the map list fills the rest.
extern std::vector<std::string> MapList;
extern int SelectedMap;

// The shipped maps and the player's own. Entry 0 stays as it is; a missing "maps" folder throws
// InOutError and leaves the list untouched.
void ListMaps();
// Entries 1.. of `list` := the names in `folders` matching `pattern`, sorted, each name once, at
// most `maxEntries`, cut to 255 characters; entry 0 is kept (an empty list gets an empty one).
// The first folder must be there (else InOutError); a missing later one adds nothing.
void FillFileList(std::vector<std::string>& list, const std::vector<std::string>& folders, const char* pattern, int maxEntries);
// The name without its four-character extension; names of fewer than five characters give "".
std::string DisplayName(const std::string& fileName);
// Where an entry's file is: the player's own maps folder when it holds NAME, else "maps/NAME"
// (the shipped maps), or the path itself for a map the command line named by its path.
std::string MapPath(const std::string& entry);
// The entry of MapList whose display name is `name`, or 0.
int FindListedMap(const std::string& name);
