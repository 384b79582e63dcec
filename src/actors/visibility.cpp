#include "actors/visibility.h"

#include "actors/weapons.h"
#include "effects/projectiles.h"

bool VisibleCells[65][49];

bool CellVisible(int column, int row) {
  return column >= 0 && column <= 64 && row >= 0 && row <= 48 && VisibleCells[column][row];
}

void ComputeVisibility() {
  for (auto& column : VisibleCells)
    for (bool& cell : column) cell = true;
  MarkShotVisibility();
  MarkProjectileVisibility();
}
