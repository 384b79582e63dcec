#include "world/background.h"

#include "core/components.h"
#include "core/random.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "world/grid.h"
#include "world/pickups.h"
#include "world/match_seed.h"
#include "world/spawn_points.h"

namespace {
bool InMap(int x, int y) { return x >= 0 && x < MapColumns && y >= 0 && y < MapRows; }
bool IsPlatform(int x, int y) { return InMap(x, y) && MapGrid(x, y) == Platform; }
bool IsWall(int x, int y) { return InMap(x, y) && MapGrid(x, y) == Wall; }
bool IsMarked(int x, int y) { return InMap(x, y) && TranslucentMark[y][x] != 0; }

void Replace(int32_t from, int32_t to, int32_t by) {
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y)
      if (MapGrid(x, y) >= from && MapGrid(x, y) <= to) MapGrid(x, y) = by;
}

void DrawTile(Surface& bg, int x, int y) {
  int32_t code = MapGrid(x, y);
  if (code == Platform) {
    DXImageList1.Draw(bg, "block2", x * 10, y * 10, Random(8) * 16 + TileEdgeCode(x, y, IsPlatform));
  } else if (code == Wall && !TranslucentMark[y][x]) {
    DXImageList1.Draw(bg, "block1", x * 10, y * 10, Random(8) * 16 + TileEdgeCode(x, y, IsWall));
  }
  if (TranslucentMark[y][x])
    DXImageList1.DrawAlpha(bg, "block3", Rect{x * 10, y * 10, 10, 10}, Random(8) * 16 + TileEdgeCode(x, y, IsMarked), 100);
}

void RegisterObject(Surface& bg, int32_t code, int x, int y, MapObjects& found) {
  if (code == CellSpawnPoint) {
    // The table holds 200; a pad past that is drawn but never used.
    if (SpawnPointCount < MaxSpawnPoints) SpawnPoints[++SpawnPointCount] = SpawnPoint{x * 10 + 5, y * 10 + 5};
    DXImageList1.Draw(bg, "rog", x * 10, y * 10 + 7, 0);
  } else if ((code >= CellOrbCannon && code <= CellLastArmour) || code == CellQuad || code == CellGod) {
    RegisterPickup(code, x, y);
  } else if (code == CellGreenBase || code == CellRedBase) {
    found.FlagBases.push_back({code == CellGreenBase ? 1 : 2, {x, y}});
  } else if (code == CellControlPoint) {
    found.ControlPoints.push_back({x, y});
  }
}
}  // namespace

int TileEdgeCode(int x, int y, bool (*same)(int x, int y)) {
  return (same(x - 1, y) ? 0 : 1) + (same(x, y - 1) ? 0 : 2) + (same(x + 1, y) ? 0 : 4) + (same(x, y + 1) ? 0 : 8);
}

void SubstituteForGameType(int32_t gameType) {
  if (IsRailGame(gameType)) {
    Replace(CellOrbCannon, CellRailGun - 1, CellRailGun);
    Replace(CellFirstAmmo, CellLastAmmo, CellSlugs);
  }
  if (gameType == GameRocketArena) Replace(CellOrbCannon, CellLastAmmo, Empty);
  if (gameType == GameRailNoItems) {
    Replace(CellSmallHealth, CellLastArmour, Empty);
    Replace(CellQuad, CellQuad, Empty);
  }
}

MapObjects BuildBackground() {
  SubstituteForGameType(Match.GameType);
  for (SpawnPoint& p : SpawnPoints) p = SpawnPoint{0, 0};
  SpawnPointCount = 0;
  ClearPickupLists();
  if (!BackgroundSurface.Empty()) BackgroundSurface.Fill(0);
  // Seeded by the map and set-up, not the clock: playback must draw what its recording drew.
  RandSeed(MatchSeed());
  return DrawMapBackground();
}

MapObjects DrawMapBackground() {
  MapObjects found;
  Surface& bg = BackgroundSurface;
  SpawnPointCount = 0;
  const int texture = Random(8);
  // The front end skips the texture but not its draws: the replay behind the menu must draw
  // the numbers its recording drew.
  for (int i = 0; i <= 64; ++i)
    for (int j = 0; j <= 48; ++j) {
      int angle = Random(256);
      int alpha = Random(26);
      if (!InFrontEnd())
        DXImageList1.DrawRotateAlpha(bg, "lll", i * 10 + 10, j * 10 + 10, 35, 35, texture, 0.5, 0.5, angle, alpha);
    }
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) {
      DrawTile(bg, x, y);
      RegisterObject(bg, MapGrid(x, y), x, y, found);
    }
  // The scan covers one column and row past the map; those cells are margin and stay empty.
  for (int x = 0; x <= MapColumns; ++x)
    for (int y = 0; y <= MapRows; ++y) {
      int32_t& c = MapGrid(x, y);
      if (c != Platform && c != Wall && c != CellTranslucent) c = Empty;
    }
  if (!InFrontEnd()) DXImageList1.Draw(bg, "panel", 0, 460, 0);
  FinishPickupCells();
  return found;
}

void CopyBackgroundToScreen() {
  if (BackgroundSurface.Empty()) return;
  DXDraw1.Back.CopyRect(BackgroundSurface, Rect{0, 0, 640, 480}, 0, 0);
}
