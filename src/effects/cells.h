#pragma once
// The cell under a pixel point, for everything that flies. Past the stored grid a cell reads
// as a ledge (1), so whatever falls out through an open floor ends there instead of reading
// outside the table.
#include "core/mathx.h"
#include "world/grid.h"

inline int32_t CellAt(double x, double y) { return MapCell(Round(x) / 10, Round(y) / 10, Platform); }
inline bool CellInStore(double x, double y) { return InGridStore(Round(x) / 10, Round(y) / 10); }
