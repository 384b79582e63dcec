/*
 * Changes a map in memory: cells in its grid, and the door and button records beside it. Doors and
 * buttons have no identity but their place in their lists, counted from 1, and a button stores its
 * door's number, so adding, removing, copying and pasting must keep those numbers in step. Larger
 * operations are built from smaller ones: a mirrored half is a copy, a mirror and a paste, and a
 * paste clears its target, paints cells, then adds doors and buttons. Cells outside the arena are
 * skipped at the lowest level, so callers may pass shapes that hang over the edge.
 */
#include "mapedit/edit_tools.h"

#include <algorithm>
#include <cstdlib>

#include "world/doors.h"
#include "world/grid.h"

namespace {
// A door record: column, top row, length, wait, flags; a button: column, row, flags, kind, door.
constexpr int RecX = 0, RecY = 1, DoorLength = 2, ButtonDoor = 4;

// The end row is exclusive: top 10 and length 3 cover rows 10 to 12, and a length of 0 covers
// nothing.
bool DoorCovers(const MapRecordBytes& d, CellPos p) { return p.X == d[RecX] && p.Y >= d[RecY] && p.Y < d[RecY] + d[DoorLength]; }

template <typename Keep>
void DropButtons(MapFile& m, Keep keep) {
  // Button numbers are list positions too, so any number found by ButtonAt before this call may be
  // stale afterwards.
  m.Buttons.erase(std::remove_if(m.Buttons.begin(), m.Buttons.end(), [&](const MapRecordBytes& b) { return !keep(b); }),
                  m.Buttons.end());
}

// The last door with a cell in the rectangle goes first, so the numbers of the rest hold.
void RemoveDoorsIn(MapFile& m, CellRect r) {
  for (int i = static_cast<int>(m.Doors.size()); i >= 1; --i) {
    const MapRecordBytes& d = m.Doors[static_cast<size_t>(i - 1)];
    for (int y = d[RecY]; y < d[RecY] + d[DoorLength]; ++y)
      if (r.Holds({d[RecX], y})) {
        // This erases the record d refers to, so the loop over its rows must end at once; testing
        // its condition again would read another door's record or past the end.
        RemoveDoor(m, i);
        break;
      }
  }
}
}  // namespace

CellRect RectBetween(CellPos a, CellPos b) {
  return CellRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

bool InArena(CellPos p) { return p.X >= 0 && p.X < MapColumns && p.Y >= 0 && p.Y < MapRows; }

// PaintLine, PaintRect and PasteBlock lean on this bounds check and do none of their own for
// cells.
void PaintCell(MapFile& m, CellPos p, uint8_t code) {
  if (InArena(p)) m.Cell(p.X, p.Y) = code;
}

// One cell is enough to take away the whole door that covers it, not just that part of it.
void EraseCell(MapFile& m, CellPos p) {
  if (!InArena(p)) return;
  m.Cell(p.X, p.Y) = Empty;
  if (const int b = ButtonAt(m, p)) RemoveButton(m, b);
  if (const int d = DoorAt(m, p)) RemoveDoor(m, d);
}

// Bresenham's algorithm in whole numbers: dy is kept negative and err tells which axis lags
// behind. From (0,0) to (3,1), dx is 3, dy is -1 and err starts at 2, giving (0,0), (1,0), (2,1),
// (3,1).
std::vector<CellPos> LineCells(CellPos a, CellPos b) {
  std::vector<CellPos> cells;
  const int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
  const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  int err = dx + dy;
  for (CellPos p = a;;) {
    cells.push_back(p);
    // Tested after the push and before the step, so a line from a cell to itself yields that one
    // cell.
    if (p == b) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.X += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.Y += sy;
    }
  }
  return cells;
}

void PaintLine(MapFile& m, CellPos a, CellPos b, uint8_t code) {
  for (CellPos p : LineCells(a, b)) PaintCell(m, p, code);
}

void PaintRect(MapFile& m, CellRect r, uint8_t code) {
  for (int y = r.Top; y <= r.Bottom; ++y)
    for (int x = r.Left; x <= r.Right; ++x) PaintCell(m, {x, y}, code);
}

void FloodFill(MapFile& m, CellPos p, uint8_t code) {
  if (!InArena(p)) return;
  const uint8_t from = m.Cell(p.X, p.Y);
  // Without this the repainted cells would still match `from`, and the fill would queue them for
  // ever.
  if (from == code) return;
  std::vector<CellPos> todo{p};
  m.Cell(p.X, p.Y) = code;
  while (!todo.empty()) {
    const CellPos c = todo.back();
    todo.pop_back();
    for (CellPos n : {CellPos{c.X - 1, c.Y}, CellPos{c.X + 1, c.Y}, CellPos{c.X, c.Y - 1}, CellPos{c.X, c.Y + 1}}) {
      if (!InArena(n) || m.Cell(n.X, n.Y) != from) continue;
      // Painted when queued rather than when taken out, so no cell enters the list twice.
      m.Cell(n.X, n.Y) = code;
      todo.push_back(n);
    }
  }
}

CellBlock CopyBlock(const MapFile& m, CellRect r) {
  CellBlock b;
  r.Left = std::max(r.Left, 0), r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, MapColumns - 1), r.Bottom = std::min(r.Bottom, MapRows - 1);
  // A rectangle wholly outside gives a block of zero width and height, which pastes as nothing.
  if (r.IsEmpty()) return b;
  b.Width = r.Width(), b.Height = r.Height();
  for (int y = r.Top; y <= r.Bottom; ++y)
    for (int x = r.Left; x <= r.Right; ++x) b.Cells.push_back(m.Cell(x, y));
  // Only a door wholly inside comes along; its buttons inside keep it by its new number.
  std::vector<int> newNumber(m.Doors.size() + 1, 0);
  // newNumber maps a door's old number to its number in the block, 0 for one left behind. If only
  // door 3 of three lies inside, it becomes door 1; a button of door 3 then stores 1, and a button
  // of door 1 stores 0.
  for (size_t i = 0; i < m.Doors.size(); ++i) {
    MapRecordBytes d = m.Doors[i];
    // A door is one column wide, so testing its top and bottom cells covers all of it. The max
    // makes a record of length 0 count as its top cell.
    if (!r.Holds({d[RecX], d[RecY]}) || !r.Holds({d[RecX], d[RecY] + std::max(d[DoorLength] - 1, 0)})) continue;
    d[RecX] = static_cast<uint8_t>(d[RecX] - r.Left), d[RecY] = static_cast<uint8_t>(d[RecY] - r.Top);
    b.Doors.push_back(d);
    newNumber[i + 1] = static_cast<int>(b.Doors.size());
  }
  // Taken by value, since the shift to block coordinates must not touch the source map.
  for (MapRecordBytes k : m.Buttons) {
    if (!r.Holds({k[RecX], k[RecY]})) continue;
    k[RecX] = static_cast<uint8_t>(k[RecX] - r.Left), k[RecY] = static_cast<uint8_t>(k[RecY] - r.Top);
    // A map may hold a door number beyond its list; the size test turns that into no door instead
    // of reading past newNumber.
    k[ButtonDoor] = k[ButtonDoor] < newNumber.size() ? static_cast<uint8_t>(newNumber[k[ButtonDoor]]) : uint8_t{0};
    b.Buttons.push_back(k);
  }
  return b;
}

// Buttons outside the rectangle stay even when their door goes; RemoveDoor sets their link to 0.
void ClearRect(MapFile& m, CellRect r) {
  DropButtons(m, [&](const MapRecordBytes& k) { return !r.Holds({k[RecX], k[RecY]}); });
  RemoveDoorsIn(m, r);
  PaintRect(m, r, Empty);
}

void PasteBlock(MapFile& m, const CellBlock& b, CellPos at) {
  const CellRect target{at.X, at.Y, at.X + b.Width - 1, at.Y + b.Height - 1};
  // What stood there gives way, doors and buttons too, as the cells do.
  DropButtons(m, [&](const MapRecordBytes& k) { return !target.Holds({k[RecX], k[RecY]}); });
  RemoveDoorsIn(m, target);
  // Cells come before doors and buttons, because AddDoor and AddButton empty the cells they take
  // and painting later would fill them again.
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) PaintCell(m, {at.X + x, at.Y + y}, b.At(x, y));
  std::vector<int> newNumber(b.Doors.size() + 1, 0);
  for (size_t i = 0; i < b.Doors.size(); ++i) {
    const MapRecordBytes& d = b.Doors[i];
    const int x = at.X + d[RecX], top = at.Y + d[RecY];
    // A door hanging over the bottom is shortened: length 5 at row 45 of 48 ends at row 47 and
    // keeps 3 cells. One starting above the arena is left out whole.
    const int bottom = std::min(top + d[DoorLength] - 1, MapRows - 1);
    if (!InArena({x, std::max(top, 0)}) || top > bottom || top < 0) continue;
    const int n = AddDoor(m, x, top, bottom - top + 1);
    // Place and length were checked above, so 0 can only mean the door list is full and no later
    // door would fit either.
    if (n == 0) break;
    // AddDoor fills in its own wait and flags; the copied door's values replace them in the record
    // just appended.
    m.Doors.back()[3] = d[3], m.Doors.back()[4] = d[4];
    newNumber[i + 1] = n;
  }
  for (const MapRecordBytes& k : b.Buttons) {
    const CellPos p{at.X + k[RecX], at.Y + k[RecY]};
    if (!InArena(p)) continue;
    // The block's door numbers are translated to the map's. A door that was not pasted maps to 0,
    // so its button arrives tied to nothing.
    const int n = AddButton(m, p, k[ButtonDoor] < newNumber.size() ? newNumber[k[ButtonDoor]] : 0);
    if (n == 0) break;
    m.Buttons.back()[2] = k[2], m.Buttons.back()[3] = k[3];
  }
}

uint8_t MirroredCode(uint8_t code) {
  if (code == CellGreenBase) return CellRedBase;
  if (code == CellRedBase) return CellGreenBase;
  return code;
}

// Reads from b and writes to the copy r, as mirroring in place would overwrite cells still to be
// read. In a block 32 wide, column 0 takes column 31. Doors are upright, so only their column
// changes.
CellBlock MirrorBlock(const CellBlock& b) {
  CellBlock r = b;
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) r.Cells[static_cast<size_t>(y * b.Width + x)] = MirroredCode(b.At(b.Width - 1 - x, y));
  for (MapRecordBytes& d : r.Doors) d[RecX] = static_cast<uint8_t>(b.Width - 1 - d[RecX]);
  for (MapRecordBytes& k : r.Buttons) k[RecX] = static_cast<uint8_t>(b.Width - 1 - k[RecX]);
  return r;
}

// The paste first clears the east half, doors and buttons included. Column 0 lands on 63 and
// column 31 on 32. Mirrored doors are added behind the existing ones and count towards the same
// limit.
void MirrorWestHalf(MapFile& m) {
  const CellBlock west = CopyBlock(m, CellRect{0, 0, MapColumns / 2 - 1, MapRows - 1});
  PasteBlock(m, MirrorBlock(west), CellPos{MapColumns / 2, 0});
}

// Returns the new door's number, which is also the list's size, so callers can reach the record
// through Doors.back(). A length running past the bottom is cut, not refused.
int AddDoor(MapFile& m, int x, int top, int length) {
  if (m.Doors.size() >= MaxDoors || !InArena({x, top}) || length < 1) return 0;
  length = std::min(length, MapRows - top);
  m.Doors.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(top), static_cast<uint8_t>(length), 6, 0});
  // The door's cells are air between its leaves; whatever was painted there goes.
  for (int y = top; y < top + length; ++y) m.Cell(x, y) = Empty;
  return static_cast<int>(m.Doors.size());
}

// The column comes from `from` alone; `to` gives only the other row.
int AddDoorBetween(MapFile& m, CellPos from, CellPos to) {
  const int top = std::min(from.Y, to.Y), bottom = std::max(from.Y, to.Y);
  return AddDoor(m, from.X, top, bottom - top + 1);
}

// Where doors overlap, the one earliest in the list is returned.
int DoorAt(const MapFile& m, CellPos p) {
  for (size_t i = 0; i < m.Doors.size(); ++i)
    if (DoorCovers(m.Doors[i], p)) return static_cast<int>(i + 1);
  return 0;
}

int ButtonAt(const MapFile& m, CellPos p) {
  for (size_t i = 0; i < m.Buttons.size(); ++i)
    if (m.Buttons[i][RecX] == p.X && m.Buttons[i][RecY] == p.Y) return static_cast<int>(i + 1);
  return 0;
}

void RemoveDoor(MapFile& m, int door) {
  if (door < 1 || door > static_cast<int>(m.Doors.size())) return;
  m.Doors.erase(m.Doors.begin() + (door - 1));
  // Links follow the shifted list: after door 2 goes, a button of door 3 stores 2, one of door 2
  // stores 0 and one of door 1 is unchanged.
  for (MapRecordBytes& k : m.Buttons) {
    if (k[ButtonDoor] == door) k[ButtonDoor] = 0;
    else if (k[ButtonDoor] > door) --k[ButtonDoor];
  }
}

void RemoveButton(MapFile& m, int button) {
  if (button >= 1 && button <= static_cast<int>(m.Buttons.size())) m.Buttons.erase(m.Buttons.begin() + (button - 1));
}

int AddButton(MapFile& m, CellPos p, int door) {
  if (m.Buttons.size() >= MaxButtons || !InArena(p)) return 0;
  // Keeps a cell to one button. The new one goes to the end, so buttons that stood after the old
  // one move down a number.
  if (const int old = ButtonAt(m, p)) RemoveButton(m, old);
  m.Buttons.push_back({static_cast<uint8_t>(p.X), static_cast<uint8_t>(p.Y), 0, ButtonRed, static_cast<uint8_t>(door)});
  m.Cell(p.X, p.Y) = Empty;
  return static_cast<int>(m.Buttons.size());
}

void ToggleButtonLink(MapFile& m, int button, int door) {
  if (button < 1 || button > static_cast<int>(m.Buttons.size())) return;
  uint8_t& linked = m.Buttons[static_cast<size_t>(button - 1)][ButtonDoor];
  // With door 2 chosen, a button storing 2 goes to 0, while one storing 0 or 5 goes to 2.
  linked = linked == door ? uint8_t{0} : static_cast<uint8_t>(door);
}
