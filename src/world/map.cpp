#include "world/map.h"

#include <algorithm>

#include "platform/files.h"
#include "world/doors.h"
#include "world/grid.h"
#include "world/map_list.h"

std::string MapTexts[3];

namespace {
bool Solid(int x, int y) {
  int32_t c = MapCell(x, y, Empty);
  return c == Platform || c == Wall;
}

void CommitDoor(DoorRecord& d, const MapRecordBytes& r) {
  d = DoorRecord{};
  d.X = r[0];
  d.Y = r[1];
  // A door is kept inside the stored grid, since the door pass writes every one of its cells.
  int length = r[2];
  if (d.X > GridMaxX || d.Y > GridMaxY) length = 0;
  else length = std::min(length, GridMaxY - d.Y + 1);
  d.Length = static_cast<uint8_t>(length);
  d.Wait = r[3];
  d.ClosesByItself = (r[4] & DoorStays) == 0;
  d.OpensOnApproach = (r[4] & DoorNoApproach) == 0;
}

void CommitButton(ButtonRecord& b, const MapRecordBytes& r) {
  b = ButtonRecord{};
  b.X = r[0];
  b.Y = r[1];
  b.CanClose = (r[2] & ButtonNoClose) == 0;
  b.CanOpen = (r[2] & ButtonNoOpen) == 0;
  // Kinds pick a picture row; one past the three rows would show another picture's frame.
  b.Kind = r[3] >= ButtonRed && r[3] <= ButtonCyan ? r[3] : uint8_t{ButtonRed};
  // A button tied to no door that exists stays on the wall and works nothing.
  b.Door = r[4] >= 1 && r[4] <= Doors.DoorCount ? r[4] : 0;
  b.Mount = ButtonMount(b.X, b.Y, b.Kind);
}
}  // namespace

uint8_t ButtonMount(int x, int y, int kind) {
  return MountOfEdges(
      (Solid(x - 1, y) ? 1 : 0) + (Solid(x, y - 1) ? 2 : 0) + (Solid(x + 1, y) ? 4 : 0) + (Solid(x, y + 1) ? 8 : 0), kind);
}

uint8_t MountOfEdges(int e, int kind) {
  static const uint8_t ByEdge[16] = {MountFree,      MountLeftWall, MountCeiling,   MountLeftWall, MountRightWall, MountFree,
                                     MountRightWall, MountCeiling,  MountFloor,     MountLeftWall, MountFree,      MountLeftWall,
                                     MountRightWall, MountFloor,    MountRightWall, MountFree};
  if (kind == ButtonCyan) return (e & 8) ? MountFloor : MountFree;
  return ByEdge[e];
}

void CommitMap(const MapFile& m) {
  ClearMapGrid();
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) MapGrid(x, y) = m.Cell(x, y);
  for (int i = 0; i < 3; ++i) MapTexts[i] = m.Old ? std::string() : m.Texts[i];
  ClearDoorsAndButtons();
  Doors.DoorCount = m.Old ? 0 : std::min<int32_t>(static_cast<int32_t>(m.Doors.size()), MaxDoors);
  Doors.ButtonCount = m.Old ? 0 : std::min<int32_t>(static_cast<int32_t>(m.Buttons.size()), MaxButtons);
  for (int i = 1; i <= Doors.DoorCount; ++i) CommitDoor(Doors.DoorList[i], m.Doors[static_cast<size_t>(i - 1)]);
  for (int i = 1; i <= Doors.ButtonCount; ++i) CommitButton(Doors.ButtonList[i], m.Buttons[static_cast<size_t>(i - 1)]);
}

MapFile CurrentMapAsFile() {
  MapFile m;
  for (int i = 0; i < 3; ++i) m.Texts[i] = MapTexts[i].substr(0, 255);
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) m.Cell(x, y) = TranslucentMark[y][x] ? uint8_t{3} : static_cast<uint8_t>(MapGrid(x, y));
  for (int i = 1; i <= Doors.DoorCount; ++i) {
    const DoorRecord& d = Doors.DoorList[i];
    m.Doors.push_back({d.X, d.Y, d.Length, d.Wait,
                       static_cast<uint8_t>((d.ClosesByItself ? 0 : DoorStays) | (d.OpensOnApproach ? 0 : DoorNoApproach))});
  }
  for (int i = 1; i <= Doors.ButtonCount; ++i) {
    const ButtonRecord& b = Doors.ButtonList[i];
    m.Buttons.push_back(
        {b.X, b.Y, static_cast<uint8_t>((b.CanClose ? 0 : ButtonNoClose) | (b.CanOpen ? 0 : ButtonNoOpen)), b.Kind, b.Door});
  }
  return m;
}

void MarkTranslucentWalls() {
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x) {
      TranslucentMark[y][x] = MapGrid(x, y) == CellTranslucent ? 1 : 0;
      if (TranslucentMark[y][x]) MapGrid(x, y) = Wall;
    }
}

void LoadMap(const MapFile& m) {
  CommitMap(m);
  MarkTranslucentWalls();
}

void LoadSelectedMap(const MapBytesSink& toRecording) {
  const std::string name =
      SelectedMap >= 0 && static_cast<size_t>(SelectedMap) < MapList.size() ? MapList[static_cast<size_t>(SelectedMap)] : "";
  const std::string path = MapPath(name);
  const bool recording = static_cast<bool>(toRecording);
  if (!name.empty() && (recording || FileExists(path))) {
    // While recording a vanished file is an error: the replay would have no map.
    std::vector<uint8_t> bytes = ReadAllBytes(path);
    MapFile m = ParseMapBytes(bytes, path);
    if (recording) {
      // A replay is always read back as the current format, and only as far as the reader goes.
      if (m.Old) {
        MapFile current = m;
        current.Extra.clear();
        toRecording(EncodeCurrentMap(current));
      } else {
        bytes.resize(bytes.size() - m.Extra.size());
        toRecording(bytes);
      }
    }
    CommitMap(m);
  } else if (recording) {
    // No map chosen: the replay holds the arena the match runs on, and both ends build it from
    // the same bytes so that playback runs the same doors and buttons.
    MapFile m = CurrentMapAsFile();
    toRecording(EncodeCurrentMap(m));
    CommitMap(m);
  }
  MarkTranslucentWalls();
}
