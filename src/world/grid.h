#pragma once
// The arena: 64 x 48 cells of 10 x 10 pixels, stored with an always-empty margin so that
// look-ups slightly off the screen read empty cells. Columns -10..68, rows -10..52.
#include <cstdint>

inline constexpr int MapColumns = 64, MapRows = 48;
inline constexpr int GridMinX = -10, GridMaxX = 68, GridMinY = -10, GridMaxY = 52;
inline constexpr int GridStoreW = GridMaxX - GridMinX + 1, GridStoreH = GridMaxY - GridMinY + 1;

// What a map cell holds. The map files store these numbers, so the numbering is fixed; the codes
// of objects are cleared from the grid once the background's scan has placed them.
enum CellCode : int32_t {
  Empty = 0,
  Platform = 1,
  Wall = 2,
  CellTranslucent = 3,  // a wall drawn see-through, walked through
  CellOrbCannon = 11,   // 11..19 weapon pickups: the orb cannon, then weapon code - 10
  CellRailGun = 19,
  CellFirstAmmo = 20,  // 20..25 ammunition pickups of kind code - 19
  CellSlugs = 24,
  CellLastAmmo = 25,
  CellSmallHealth = 30,  // 5 points
  CellHealth = 31,       // 10
  CellLargeHealth = 32,  // 12
  CellFirstArmour = 33,  // 33..35 armour of kind code - 32
  CellLastArmour = 35,
  CellSpawnPoint = 40,
  CellQuad = 41,
  CellGod = 42,
  CellGreenBase = 43,  // team 1's flag base; 44 team 2's
  CellRedBase = 44,
  CellControlPoint = 45,
};

extern int32_t MapGridStore[GridStoreH][GridStoreW];
extern uint8_t TranslucentMark[MapRows][MapColumns];

inline bool InGridStore(int x, int y) { return x >= GridMinX && x <= GridMaxX && y >= GridMinY && y <= GridMaxY; }
// Direct access; the caller keeps (x, y) inside the stored grid.
inline int32_t& MapGrid(int x, int y) { return MapGridStore[y - GridMinY][x - GridMinX]; }
// Checked read: past the stored grid a cell reads as `outside` (each caller picks what ends it).
inline int32_t MapCell(int x, int y, int32_t outside) { return InGridStore(x, y) ? MapGrid(x, y) : outside; }
void ClearMapGrid();
