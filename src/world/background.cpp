#include "world/background.h"

#include <algorithm>

#include "core/components.h"
#include "core/random.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/kept_results.h"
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

// The texture's thousands of turned stamps follow from the generator, the surface and the
// stamp's picture alone, all of which the key holds; it is drawn onto a black surface.
std::vector<uint8_t> TextureKey(const Surface& bg) {
  std::vector<uint8_t> key;
  if (!ReadsKeptResults()) return key;
  auto put = [&key](uint64_t v) {
    for (int i = 0; i < 8; ++i) key.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const int at = DXImageList1.IndexOf("lll");
  if (at < 0) return key;
  const SpriteEntry& e = DXImageList1.Item(at);
  const std::vector<uint16_t>& pixels = e.Picture.Data();
  for (uint64_t v :
       {RandState(), uint64_t(uint32_t(bg.Width())), uint64_t(uint32_t(bg.Height())), uint64_t(uint32_t(e.Picture.Width())),
        uint64_t(uint32_t(e.Picture.Height())), uint64_t(uint32_t(e.FrameWidth())), uint64_t(uint32_t(e.FrameHeight())),
        uint64_t(e.Transparent), uint64_t(e.TransparentColor), uint64_t(DXImageList1.KeepsTurnedDraws),
        KeptHash(pixels.data(), pixels.size() * sizeof(uint16_t))})
    put(v);
  return key;
}

bool PutKeptTexture(Surface& bg, const std::vector<uint8_t>& key) {
  if (key.empty()) return false;
  // A frame being put down may read the background: it keeps what was there first.
  if (DrawRecorder) DrawRecorder->BeforeWrite(bg, Rect{0, 0, bg.Width(), bg.Height()});
  std::vector<uint16_t>& pixels = bg.Data();
  if (ReadKeptResult("texture", key, pixels.data(), pixels.size() * sizeof(uint16_t))) return true;
  // What a damaged file left is wiped before the texture is drawn afresh.
  std::fill(pixels.begin(), pixels.end(), uint16_t{0});
  return false;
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
  const std::vector<uint8_t> key = TextureKey(bg);
  const int texture = Random(8);
  // The front end skips the texture but not its draws: the replay behind the menu must draw
  // the numbers its recording drew. So does a texture kept from an earlier start.
  const bool drawn = !InFrontEnd();
  const bool kept = drawn && PutKeptTexture(bg, key);
  for (int i = 0; i <= 64; ++i)
    for (int j = 0; j <= 48; ++j) {
      int angle = Random(256);
      int alpha = Random(26);
      if (drawn && !kept)
        DXImageList1.DrawRotateAlpha(bg, "lll", i * 10 + 10, j * 10 + 10, 35, 35, texture, 0.5, 0.5, angle, alpha);
    }
  if (drawn && !kept && !KeptResultsFolder.empty())
    KeepResult("texture", key, bg.Data().data(), bg.Data().size() * sizeof(uint16_t));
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
