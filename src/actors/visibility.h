#pragma once
// The line of sight of the local player's fighter, which fills the view grid every frame. It
// decides only what is drawn, never the match.
#include <cstdint>

#include "world/view.h"

// DiscMask[|dx|][|dy|]: the offset lies within the 38-cell reach of a ray.
extern bool DiscMask[66][48];
struct RayStep {
  int8_t DX, DY;
};
// Ray i runs at i steps of 256 per turn from straight down (0) over the side (64) to up (128);
// entry 0 is the viewer's own cell, each further entry the next cell the ray enters.
extern RayStep RayTable[129][41];

// Program start: DiscMask and RayTable.
void BuildLineOfSightTables();
// Phase 14, first: the grid (the shots and projectiles then take the view of their cells).
void ComputeVisibility();
// Phase 30 with View All off: dots running clockwise round the edge of the visible region.
void DrawViewOutline();
