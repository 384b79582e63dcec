#pragma once
// Renders the loaded map into BackgroundSurface, collects the spawn points, hands the object
// codes to their owners and re-seeds the generator.
#include <cstdint>

void BuildBackground();
// Steps after the re-seeding: texture, tiles, spawn points, objects, panel. Split off so that a
// test can seed the generator and follow every draw.
void DrawMapBackground();
// Codes the game type replaces before the scan.
void SubstituteForGameType(int32_t gameType);
// Bits 1 left, 2 above, 4 right, 8 below: the neighbours that are not of the cell's own kind.
int TileEdgeCode(int x, int y, bool (*same)(int x, int y));
// Phase 12: every frame's drawing starts from the background picture.
void CopyBackgroundToScreen();
