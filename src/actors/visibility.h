#pragma once
// Which cells the local player can see: columns 0..64, rows 0..48. Other fighters are drawn only
// where it is set.
extern bool VisibleCells[65][49];
// Outside the grid nothing is visible.
bool CellVisible(int column, int row);
// Phase 14. Until line of sight is built the whole grid is visible.
void ComputeVisibility();
