#pragma once
// Where the editor reads and writes maps: the player's own maps folder (beside the game in a
// copy that keeps its files there, the XDG data folder when installed), each map as its file
// and its text form beside it (NAME.kvm, NAME.txt).
#include <string>

#include "world/map_format.h"

struct OpenedMap {
  MapFile Map;
  std::string Name;    // what it is saved as
  bool Copy = false;   // a shipped map (or one from elsewhere): saved under a name of its own
  bool Fresh = false;  // no file of that name yet
};

std::string EditorMapsFolder();
std::string EditedMapFile(const std::string& name);
// Letters, digits, '-' and '_', 1..24 of them: a plain file name in the maps folder.
bool IsMapName(const std::string& name);
// A new arena: walled round, a floor, two spawn points.
MapFile NewArena(const std::string& title);
// A listed map by its name, or a file by its path; an unknown name is a new map of that name.
// A map the player did not make here is opened as a copy under the next free name.
// Throws InOutError for a damaged file or a name that cannot be a file's.
OpenedMap OpenMapForEdit(const std::string& nameOrPath);
// The name itself while nothing of it is saved, else the first of NAME2, NAME3 ... that is free.
std::string FreeMapName(const std::string& name);
// Writes NAME.txt and NAME.kvm, each whole beside its place and then renamed over it, and lists
// the maps again so the set-up screen offers it at once. Throws InOutError.
void SaveEditedMap(const MapFile& m, const std::string& name);
