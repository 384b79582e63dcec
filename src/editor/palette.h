#pragma once
// The editor's palette: every kind of cell a map holds, and the doors and buttons, each with
// its name and its picture as the arena shows it.
#include <cstdint>
#include <string>

#include "platform/surface.h"

enum PaletteSpecial : int32_t { PaletteCell = 0, PaletteDoor = 1, PaletteButton = 2 };

struct PaletteEntry {
  int32_t Special;  // PaletteSpecial
  uint8_t Code;     // the cell code; for a button its kind 1..3
  const char* Group;
};

inline constexpr int PaletteSize = 35;
extern const PaletteEntry Palette[PaletteSize];
// "Wall", "rail gun", "Green base", ...
std::string PaletteName(const PaletteEntry& e);
// The palette entry of a cell code, or -1.
int PaletteIndexOfCode(uint8_t code);
int PaletteIndexOfButton(int kind);
int PaletteIndexOfDoor();

// A cell's object as it lies in the arena, its picture centred on the cell's bottom edge.
void DrawCellObject(Surface& s, uint8_t code, int x, int y);
// The entry's picture fitted into a box of `size` pixels with its top left at (x, y).
void DrawPaletteIcon(Surface& s, const PaletteEntry& e, int x, int y, int size);
