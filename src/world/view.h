#pragma once
// What the local player can see, by map cell: columns 0..64 and rows 0..48, filled every frame
// by the line of sight of the player's fighter. It decides only what is drawn, never the match.

extern bool VisibleCells[65][49];

// Outside the grid nothing is visible.
bool CellVisible(int column, int row);
// The cell of a pixel point.
bool IsVisible(double x, double y);
