/*
 * Works out which grid cells the local fighter sees and dots the edge of that region.
 * BuildLineOfSightTables must run first, since CastRay reads both tables. ComputeVisibility then
 * refills VisibleCells from the fighter's position, aim and facing, and DrawViewOutline only reads
 * the result.
 */
#include "actors/visibility.h"

#include <algorithm>
#include <cstdlib>

#include "core/fighters.h"
#include "core/mathx.h"
#include "platform/app.h"
#include "world/grid.h"

bool DiscMask[66][48];
RayStep RayTable[129][41];

namespace {
void SetCell(int column, int row) {
  if (column >= 0 && column <= 64 && row >= 0 && row <= 48) VisibleCells[column][row] = true;
}

bool SeeThrough(int x, int y) { return MapGrid(x, y) == Empty || TranslucentMark[y][x] != 0; }

void CastRay(int ray, int side, int cx, int cy) {
  // An aim outside 0..128 (a dead network fighter carries its spawn choice there) has no ray.
  if (ray < 0 || ray > 128) return;
  for (const RayStep& step : RayTable[ray]) {
    int x = cx + side * step.DX, y = cy + step.DY;
    if (x <= 0 || x >= MapColumns || y <= 0 || y >= MapRows) continue;
    // The ray ends before the blocking cell is marked, so walls stay unseen unless they lie in the
    // block round the viewer.
    if (!SeeThrough(x, y)) return;
    if (!DiscMask[std::abs(step.DX)][std::abs(step.DY)]) return;
    VisibleCells[x][y] = true;
  }
}

void OutlinePixel(Surface& screen, int x, int y, int r, int g, int b) { screen.SetPixel(x, y, Rgb565(r, g, b)); }
}  // namespace

void BuildLineOfSightTables() {
  for (int i = 0; i <= 65; ++i)
    for (int j = 0; j <= 47; ++j) DiscMask[i][j] = i * i + j * j < 38 * 38;
  // The ray angles are whole steps of the cosine table, so every machine walks the same cells.
  for (int i = 0; i <= 128; ++i) {
    RayStep* ray = RayTable[i];
    ray[0] = RayStep{0, 0};
    double px = 5.0, py = 5.0;
    // n advances only when the point enters a new cell, so short steps within one cell add no
    // entry.
    for (int n = 1; n <= 40;) {
      px += SinStep(i);
      py += CosStep(i);
      int c = Round(px) / 10, r = Round(py) / 10;
      if (c != ray[n - 1].DX || r != ray[n - 1].DY) ray[n++] = RayStep{static_cast<int8_t>(c), static_cast<int8_t>(r)};
    }
  }
}

void ComputeVisibility() {
  // Clears the last frame's view, or opens the whole grid when ViewAll is set.
  for (auto& column : VisibleCells) std::fill(std::begin(column), std::end(column), ViewAll);
  const PlayerSlot& p = Slots[LocalSlot >= 1 && LocalSlot <= MaxSlots ? LocalSlot : 1];
  int cx = Round(p.X / 10), cy = Round((p.Y - 20) / 10);
  // The viewer's cell and its eight neighbours show whatever the walls or the aim.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) SetCell(cx + dx, cy + dy);
  // With View All on the rays could only set cells that are set already.
  if (!ViewAll) {
    // Aim counts from straight up, the table from straight down, hence 128 - k. Past either
    // vertical the ray flips to the other side: k = -1 casts ray 127 behind the fighter.
    for (int k = p.Aim - 40; k <= p.Aim + 40; ++k) {
      if (k >= 0 && k <= 127) CastRay(128 - k, p.Facing, cx, cy);
      else if (k >= 128) CastRay(k - 127, -p.Facing, cx, cy);
      else CastRay(k + 128, -p.Facing, cx, cy);
    }
  }
}

void DrawViewOutline() {
  Surface& screen = DXDraw1.Back;
  // The two dots of an edge run five pixels apart: frame 23 gives t = 3 and u = 8.
  const int t = Match.FrameCounter % 10, u = (Match.FrameCounter + 5) % 10;
  for (int c = 0; c <= 63; ++c)
    for (int r = 0; r <= 47; ++r) {
      if (!VisibleCells[c][r]) continue;
      const int x = 10 * c, y = 10 * r;
      if (!CellVisible(c, r - 1)) {
        OutlinePixel(screen, x + t, y, 60, 60, 250);
        OutlinePixel(screen, x + u, y, 80, 120, 250);
      }
      if (!CellVisible(c, r + 1)) {
        OutlinePixel(screen, x + 10 - t, y + 9, 80, 80, 250);
        OutlinePixel(screen, x + 10 - u, y + 9, 80, 120, 250);
      }
      if (!CellVisible(c - 1, r)) {
        OutlinePixel(screen, x, y + 10 - t, 80, 80, 250);
        OutlinePixel(screen, x, y + 10 - u, 80, 120, 250);
      }
      if (!CellVisible(c + 1, r)) {
        OutlinePixel(screen, x + 9, y + t, 80, 80, 250);
        OutlinePixel(screen, x + 9, y + u, 80, 120, 250);
      }
    }
}
