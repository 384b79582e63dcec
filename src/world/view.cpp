/*
 * Looks up visibility by cell or pixel.
 */
#include "world/view.h"

#include "core/mathx.h"

bool VisibleCells[65][49];

bool CellVisible(int column, int row) {
  return column >= 0 && column <= 64 && row >= 0 && row <= 48 && VisibleCells[column][row];
}

// Truncating division puts pixels -9..-1 in cell 0.
bool IsVisible(double x, double y) { return CellVisible(Round(x) / 10, Round(y) / 10); }
