#pragma once
// The arena: 64 x 48 cells of 10 x 10 pixels, stored with an always-empty margin so that
// look-ups slightly off the screen read empty cells. Columns -10..68, rows -10..52.
#include <cstdint>

inline constexpr int MapColumns = 64, MapRows = 48;
inline constexpr int GridMinX = -10, GridMaxX = 68, GridMinY = -10, GridMaxY = 52;
inline constexpr int GridStoreW = GridMaxX - GridMinX + 1, GridStoreH = GridMaxY - GridMinY + 1;

enum CellCode : int32_t { Empty = 0, Platform = 1, Wall = 2 };

extern int32_t MapGridStore[GridStoreH][GridStoreW];
extern uint8_t TranslucentMark[MapRows][MapColumns];

inline bool InGridStore(int x, int y) { return x >= GridMinX && x <= GridMaxX && y >= GridMinY && y <= GridMaxY; }
// Direct access; the caller keeps (x, y) inside the stored grid.
inline int32_t& MapGrid(int x, int y) { return MapGridStore[y - GridMinY][x - GridMinX]; }
// Checked read: past the stored grid a cell reads as `outside` (each caller picks what ends it).
inline int32_t MapCell(int x, int y, int32_t outside) { return InGridStore(x, y) ? MapGrid(x, y) : outside; }
void ClearMapGrid();
