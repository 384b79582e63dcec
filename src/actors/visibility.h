#pragma once
// What the local player can see: the visibility grid, columns 0..64 and rows 0..48, computed
// every frame from the fighter of LocalSlot. It decides only what is drawn, never the match.
#include <cstdint>

extern bool VisibleCells[65][49];
// DiscMask[|dx|][|dy|]: the offset lies within the 38-cell reach of a ray.
extern bool DiscMask[66][48];
struct RayStep {
  int8_t DX, DY;
};
// Ray i runs at i steps of 256 per turn from straight down (0) over the side (64) to up (128);
// entry 0 is the viewer's own cell, each further entry the next cell the ray enters.
extern RayStep RayTable[129][41];

// Outside the grid nothing is visible.
bool CellVisible(int column, int row);
// The cell of a pixel point.
bool IsVisible(double x, double y);
// Program start: DiscMask and RayTable.
void BuildLineOfSightTables();
// Phase 14: the grid, then the visible flags of every shot and projectile record.
void ComputeVisibility();
// Phase 30 with View All off: dots running clockwise round the edge of the visible region.
void DrawViewOutline();
