/*
 * Decides which file an editor map comes from and which name it is saved under. Opening refreshes
 * the list of maps, finds the map by name or path and keeps its name only if it is the player's
 * own; otherwise a free name is chosen, so saving leaves the source alone. Saving writes the text
 * form and the map file, then lists the maps again.
 */
#include "mapedit/map_store.h"

#include "platform/files.h"
#include "platform/folders.h"
#include "world/grid.h"
#include "world/map_list.h"
#include "world/map_text.h"

// Names are appended directly, so either folder must end in a slash.
std::string EditorMapsFolder() { return Folders.UserMaps.empty() ? Folders.Data + "maps/" : Folders.UserMaps; }

std::string EditedMapFile(const std::string& name) { return EditorMapsFolder() + name + ".kvm"; }

namespace {
std::string TextFormFile(const std::string& name) { return EditorMapsFolder() + name + ".txt"; }

// Drops the folder and extension, then every character a map name may not hold: "maps/My Map!.kvm"
// becomes "MyMap". The cut to 20 leaves room for the number FreeMapName may add.
std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".kvm") == 0) file.resize(file.size() - 4);
  std::string name;
  for (char c : file)
    if (IsMapName(std::string(1, c))) name += c;
  return name.substr(0, 20).empty() ? std::string("mymap") : name.substr(0, 20);
}
}  // namespace

// Dots and slashes are refused too, so a name cannot point outside the maps folder.
bool IsMapName(const std::string& name) {
  if (name.empty() || name.size() > 24) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  return true;
}

MapFile NewArena(const std::string& title) {
  MapFile m;
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y)
      m.Cell(x, y) = x == 0 || x == MapColumns - 1 || y == 0 || y >= MapRows - 2 ? uint8_t{Wall} : uint8_t{Empty};
  m.Cell(4, MapRows - 3) = CellSpawnPoint;
  m.Cell(MapColumns - 5, MapRows - 3) = CellSpawnPoint;
  m.Texts[0] = title;
  // Two promised fighters match the two spawn points, so CheckMap has no shortage to report.
  m.Texts[1] = "DeathMatch for 2";
  return m;
}

std::string FreeMapName(const std::string& name) {
  // The list is consulted as well as the folder, so a map listed from elsewhere also blocks its
  // name. ListMaps must have run for this to be current.
  if (!FileExists(EditedMapFile(name)) && !FileExists(TextFormFile(name)) && FindListedMap(name) == 0) return name;
  for (int n = 2;; ++n) {
    const std::string next = name.substr(0, 20) + std::to_string(n);
    if (!FileExists(EditedMapFile(next)) && !FileExists(TextFormFile(next)) && FindListedMap(next) == 0) return next;
  }
}

OpenedMap OpenMapForEdit(const std::string& nameOrPath) {
  OpenedMap o;
  // A slash is what marks a path; a file in the current folder has to be given as "./NAME.kvm".
  const bool byPath = nameOrPath.find('/') != std::string::npos;
  if (!byPath && !IsMapName(nameOrPath))
    throw InOutError("\"" + nameOrPath + "\" cannot be a map's name: letters, digits, - and _ only, up to 24");
  try {
    ListMaps();
  } catch (const InOutError&) {
    // No maps folder yet: every name is a new map.
  }
  std::string path;
  // FindListedMap returns 0 for an unknown name, which leaves the path empty and leads to a new
  // arena below.
  if (byPath) path = nameOrPath;
  else if (const int listed = FindListedMap(nameOrPath)) path = MapPath(MapList[static_cast<size_t>(listed)]);
  if (path.empty() || (byPath && !FileExists(path))) {
    if (byPath) throw InOutError("there is no map file \"" + nameOrPath + "\"");
    o.Map = NewArena(nameOrPath);
    o.Name = nameOrPath;
    o.Fresh = true;
    return o;
  }
  o.Map = ParseMapBytes(ReadAllBytes(path), path);
  // An old map is edited as a current one: its last four bytes belong to no map.
  o.Map.Old = false;
  o.Map.Extra.clear();
  const std::string name = BaseName(path);
  // The player's own: in his maps folder, and (where that folder is the game's own) with the
  // text form the editor writes beside it. Anything else is kept as it is and edited as a copy.
  const bool own = path == EditedMapFile(name) && (!Folders.UserMaps.empty() || FileExists(TextFormFile(name)));
  o.Copy = !own;
  o.Name = own ? name : FreeMapName(name);
  return o;
}

void SaveEditedMap(const MapFile& m, const std::string& name) {
  if (!IsMapName(name)) throw InOutError("\"" + name + "\" cannot be a map's name: letters, digits, - and _ only");
  MakeDir(EditorMapsFolder());
  MapFile current = m;
  current.Old = false;
  const std::string text = "# " + name + ", made in the Fragfield editor\n" + PrintMapText(current);
  // Written before the map file, since OpenMapForEdit may take the text form as the sign of the
  // player's own map; should the second write fail, no map file is left without it.
  WriteAllBytes(TextFormFile(name), std::vector<uint8_t>(text.begin(), text.end()));
  WriteAllBytes(EditedMapFile(name), EncodeCurrentMap(current));
  ListMaps();
}
