#pragma once
// Renders the loaded map into BackgroundSurface, collects the spawn points, places the world's
// own objects and re-seeds the generator; returns what it found for the match rules.
#include <cstdint>
#include <vector>

// The map's objects that the match rules keep, in the scan's order (column by column): flag
// bases (codes 43 and 44) and control points (code 45). The world keeps its pickups and
// power-ups itself during the scan, whose order their phases are drawn in; the doors and
// buttons come with the map file.
struct MapObjects {
  struct Cell {
    int Col, Row;
  };
  struct Base {
    int Team;  // 1 Green (code 43), 2 Red (code 44)
    Cell At;
  };
  std::vector<Base> FlagBases;
  std::vector<Cell> ControlPoints;
};

MapObjects BuildBackground();
// Steps after the re-seeding: texture, tiles, spawn points, objects, panel. Split off so that a
// test can seed the generator and follow every draw.
MapObjects DrawMapBackground();
// Codes the game type replaces before the scan.
void SubstituteForGameType(int32_t gameType);
// Bits 1 left, 2 above, 4 right, 8 below: the neighbours that are not of the cell's own kind.
int TileEdgeCode(int x, int y, bool (*same)(int x, int y));
// Phase 12: every frame's drawing starts from the background picture.
void CopyBackgroundToScreen();
