#pragma once
// What the editor's tools do to a map: cells painted one by one, along a line, over a rectangle
// or by flood fill; blocks of cells copied, moved, pasted and mirrored; doors and the buttons
// that work them. Every operation takes the map as a file holds it and keeps it inside the
// 64 x 48 arena and the format's 50 doors and 50 buttons.
#include <cstdint>
#include <vector>

#include "world/map_format.h"

struct CellPos {
  int X = 0, Y = 0;
  bool operator==(const CellPos&) const = default;
};

// Two corners in any order; the rectangle holds both.
struct CellRect {
  int Left = 0, Top = 0, Right = -1, Bottom = -1;
  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
  bool Holds(CellPos p) const { return p.X >= Left && p.X <= Right && p.Y >= Top && p.Y <= Bottom; }
  bool IsEmpty() const { return Right < Left || Bottom < Top; }
};
CellRect RectBetween(CellPos a, CellPos b);
bool InArena(CellPos p);

// A copied piece of the arena, with the doors and buttons that lie in it (their places relative
// to its top left corner; a button keeps its door only when the door came along).
struct CellBlock {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Cells;  // row by row
  std::vector<MapRecordBytes> Doors, Buttons;
  uint8_t At(int x, int y) const { return Cells[static_cast<size_t>(y * Width + x)]; }
};

// Erasing a cell also takes away a door or button standing there.
void PaintCell(MapFile& m, CellPos p, uint8_t code);
void EraseCell(MapFile& m, CellPos p);
// Every cell on the straight line from a to b, both ends included.
std::vector<CellPos> LineCells(CellPos a, CellPos b);
void PaintLine(MapFile& m, CellPos a, CellPos b, uint8_t code);
void PaintRect(MapFile& m, CellRect r, uint8_t code);
// The cells of p's code that touch p side by side, repainted; doors and buttons stay.
void FloodFill(MapFile& m, CellPos p, uint8_t code);

CellBlock CopyBlock(const MapFile& m, CellRect r);
// Empties the rectangle: its cells, doors and buttons.
void ClearRect(MapFile& m, CellRect r);
// The block's top left cell goes to `at`; what falls past the arena's edge is dropped.
void PasteBlock(MapFile& m, const CellBlock& b, CellPos at);
// Left and right swapped, Green's and Red's bases with them.
CellBlock MirrorBlock(const CellBlock& b);
// A team map from its west half: columns 32..63 become the mirror of 0..31.
void MirrorWestHalf(MapFile& m);
// The code a mirrored cell takes (the bases change teams).
uint8_t MirroredCode(uint8_t code);

// Doors are upright: `length` cells from a top row. 0 when the map already holds 50.
int AddDoor(MapFile& m, int x, int top, int length);
// A door drawn from one cell to another in the same column, up or down.
int AddDoorBetween(MapFile& m, CellPos from, CellPos to);
// The door (1-based) or button covering a cell, 0 none.
int DoorAt(const MapFile& m, CellPos p);
int ButtonAt(const MapFile& m, CellPos p);
// The buttons of a removed door work nothing; the doors after it move up one number.
void RemoveDoor(MapFile& m, int door);
void RemoveButton(MapFile& m, int button);
// A new button in a cell, working `door` (0: none yet). 0 when the map already holds 50.
int AddButton(MapFile& m, CellPos p, int door);
// A click on a button while a door is chosen: a button of another door (or none) is tied to
// it, one of this door is let go.
void ToggleButtonLink(MapFile& m, int button, int door);
