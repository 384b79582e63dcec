/*
 * Looks a map over and reports each problem with the cells to show for it. Most checks read only
 * the map, but the reach check borrows the game's global grid and navigation tables: it saves
 * them, loads the map in their place, spreads out from the spawn points over the platform graph,
 * compares the result with the walled-off areas and restores what was there. Nothing else may use
 * those tables in between.
 */
#include "mapedit/map_checks.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "bots/navigation.h"
#include "world/doors.h"
#include "world/grid.h"

namespace {
// Relies on the cell codes in both ranges being consecutive; a new code placed inside either one
// counts as an object here.
bool IsPickupCode(uint8_t c) {
  return (c >= CellOrbCannon && c <= CellLastArmour) || (c >= CellSpawnPoint && c <= CellControlPoint);
}
bool SolidCode(uint8_t c) { return c == Platform || c == Wall || c == CellTranslucent; }
// Outside the arena counts as open, so an object on the outermost row or column is not reported as
// shut in by walls.
bool SolidAt(const MapFile& m, int x, int y) { return InArena({x, y}) && SolidCode(m.Cell(x, y)); }

std::vector<CellPos> CellsOf(const MapFile& m, uint8_t code) {
  std::vector<CellPos> cells;
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x)
      if (m.Cell(x, y) == code) cells.push_back({x, y});
  return cells;
}

std::string Count(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// The platform graph writes the grid and its own tables: the check keeps what was there and
// puts it back, so the replay behind the menu plays on as if nothing had happened.
struct KeptNavigation {
  // Each array must match its global in type and dimensions, because Keep and PutBack copy raw
  // bytes by the size of the array here. A table that the platform build writes needs a line in
  // the struct and in both functions, or its old content is lost.
  int32_t Grid[GridStoreH][GridStoreW];
  uint8_t Stand[MapColumns][MapRows], Platform[MapColumns][MapRows], Position[MapColumns][MapRows];
  CellPoint Start[MaxPlatforms + 1];
  int32_t Count;
  uint8_t Landing[MaxPlatforms + 1][MapColumns + 1][BotJumps];
  PlatformSet Reach[MaxPlatforms + 1];
  uint8_t Hops[MaxPlatforms + 1][MaxPlatforms + 1];
};

void Keep(KeptNavigation& k) {
  std::memcpy(k.Grid, MapGridStore, sizeof k.Grid);
  std::memcpy(k.Stand, StandCells, sizeof k.Stand);
  std::memcpy(k.Platform, PlatformOf, sizeof k.Platform);
  std::memcpy(k.Position, PositionOf, sizeof k.Position);
  std::memcpy(k.Start, PlatformStart, sizeof k.Start);
  k.Count = PlatformCount;
  std::memcpy(k.Landing, LandingTable, sizeof k.Landing);
  std::memcpy(k.Reach, ReachSet, sizeof k.Reach);
  std::memcpy(k.Hops, HopDistance, sizeof k.Hops);
}

void PutBack(const KeptNavigation& k) {
  std::memcpy(MapGridStore, k.Grid, sizeof k.Grid);
  std::memcpy(StandCells, k.Stand, sizeof k.Stand);
  std::memcpy(PlatformOf, k.Platform, sizeof k.Platform);
  std::memcpy(PositionOf, k.Position, sizeof k.Position);
  std::memcpy(PlatformStart, k.Start, sizeof k.Start);
  PlatformCount = k.Count;
  std::memcpy(LandingTable, k.Landing, sizeof k.Landing);
  std::memcpy(ReachSet, k.Reach, sizeof k.Reach);
  std::memcpy(HopDistance, k.Hops, sizeof k.Hops);
}

// The platform a fighter dropped into cell (x, y) comes to stand on, 0 none.
int PlatformBelow(int x, int y) {
  // Starts in the given row itself, so a solid cell there counts at once. Glass stops the fall
  // too, because CellsOutOfReach has stored it in the grid as Wall.
  for (int row = y; row < MapRows; ++row) {
    const int32_t c = MapGrid(x, row);
    if (c == Platform || c == Wall) return PlatformOfCell(x, row);
  }
  return 0;
}
}  // namespace

// Scans from the first "for " to the end and lets each number replace the one before: "DeathMatch
// for 4 to 10" sets 4, then 10. Digits ahead of "for " are ignored, and each number is capped at
// 1000 so that a long run of digits cannot overflow.
int PromisedFighters(const std::string& text) {
  // The last number after "for": "for 4 to 10", "for 2".
  const size_t at = text.find("for ");
  if (at == std::string::npos) return 0;
  int best = 0;
  for (size_t i = at; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    int n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) n = std::min(n * 10 + (text[i++] - '0'), 1000);
    best = n;
  }
  return best;
}

std::vector<CellPos> CellsOutOfReach(const MapFile& m) {
  // Held on the heap, since whole navigation tables would take a lot of stack.
  auto kept = std::make_unique<KeptNavigation>();
  // Must come before ClearMapGrid, which wipes the first of the tables being kept.
  Keep(*kept);
  ClearMapGrid();
  // Door cells stand open, as the map leaves them; glass is a wall to the feet.
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) MapGrid(x, y) = m.Cell(x, y) == CellTranslucent ? int32_t{Wall} : int32_t{m.Cell(x, y)};
  BuildPlatforms();
  SimulateJumps();
  // Indexed by platform number, counted from 1, as 0 stands for no platform.
  std::vector<bool> reached(MaxPlatforms + 1, false);
  std::vector<int> todo;
  // Needs the platforms built above, as PlatformBelow looks them up. Spawn points over the same
  // platform queue it once.
  for (CellPos s : CellsOf(m, CellSpawnPoint)) {
    const int p = PlatformBelow(s.X, s.Y);
    if (p > 0 && !reached[p]) reached[p] = true, todo.push_back(p);
  }
  // Follows reach in its own direction only: a platform a fighter can drop to counts even if he
  // cannot get back up.
  while (!todo.empty()) {
    const int p = todo.back();
    todo.pop_back();
    for (int q = 1; q <= PlatformCount; ++q)
      if (ReachSet[p].Has(q) && !reached[q]) reached[q] = true, todo.push_back(q);
  }
  // A closed area: the space walls and glass close off. It is reached when a fighter from a
  // spawn point stands anywhere in it; a ledge the jumps miss in an open hall is no closed area.
  std::vector<int> area(MapColumns * MapRows, -1);
  int areas = 0;
  for (int y0 = 0; y0 < MapRows; ++y0)
    for (int x0 = 0; x0 < MapColumns; ++x0) {
      // Only Wall, which here includes glass, divides areas. A Platform cell is open to this fill
      // although fighters stand on it, so a hall with ledges stays one area.
      if (area[y0 * MapColumns + x0] >= 0 || MapGrid(x0, y0) == Wall) continue;
      std::vector<CellPos> fill{{x0, y0}};
      area[y0 * MapColumns + x0] = areas;
      while (!fill.empty()) {
        const CellPos c = fill.back();
        fill.pop_back();
        // Only side neighbours join, so two spaces touching at a corner between walls stay
        // separate.
        for (CellPos n : {CellPos{c.X - 1, c.Y}, CellPos{c.X + 1, c.Y}, CellPos{c.X, c.Y - 1}, CellPos{c.X, c.Y + 1}}) {
          if (!InArena(n) || MapGrid(n.X, n.Y) == Wall || area[n.Y * MapColumns + n.X] >= 0) continue;
          area[n.Y * MapColumns + n.X] = areas;
          fill.push_back(n);
        }
      }
      ++areas;
    }
  std::vector<bool> areaReached(static_cast<size_t>(areas), false);
  // Row y is the floor and y - 1 the cell the fighter stands in, hence the start at row 1. One
  // reached floor cell marks its whole area. PlatformOf is indexed column first, area row first.
  for (int y = 1; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x) {
      const int p = PlatformOf[x][y];
      if (p > 0 && reached[p] && area[(y - 1) * MapColumns + x] >= 0)
        areaReached[static_cast<size_t>(area[(y - 1) * MapColumns + x])] = true;
    }
  std::vector<CellPos> out;
  // A map without spawn points has its own warning; every place would be out of reach.
  if (!CellsOf(m, CellSpawnPoint).empty())
    for (int y = 1; y < MapRows; ++y)
      for (int x = 0; x < MapColumns; ++x) {
        const int p = PlatformOf[x][y];
        const int a = area[(y - 1) * MapColumns + x];
        // Both tests are needed: an unreached platform is listed only when no other platform in
        // its area was reached either.
        if (p > 0 && !reached[p] && a >= 0 && !areaReached[static_cast<size_t>(a)]) out.push_back({x, y - 1});
      }
  // The spawn test above does not return early, so every normal path comes through here and
  // restores the tables.
  PutBack(*kept);
  return out;
}

std::vector<MapProblem> CheckMap(const MapFile& m, bool reach) {
  std::vector<MapProblem> out;
  const std::vector<CellPos> spawns = CellsOf(m, CellSpawnPoint);
  if (spawns.empty()) out.push_back({ProblemNoSpawnPoint, "No spawn point: nobody can enter the arena.", {}});
  const int promised = PromisedFighters(m.Texts[1]);
  // With 6 spawn points, a text promising "for 4 to 10" is reported, since the highest number
  // counts. A map with none has had its own warning already.
  if (!spawns.empty() && static_cast<int>(spawns.size()) < promised)
    out.push_back({ProblemFewSpawnPoints,
                   "The map promises " + std::to_string(promised) + " fighters but has " +
                       Count(spawns.size(), "spawn point.", "spawn points."),
                   spawns});
  const std::vector<CellPos> green = CellsOf(m, CellGreenBase), red = CellsOf(m, CellRedBase);
  if (!green.empty() && red.empty()) out.push_back({ProblemLoneFlagBase, "A Green base without a Red one.", green});
  if (!red.empty() && green.empty()) out.push_back({ProblemLoneFlagBase, "A Red base without a Green one.", red});
  for (size_t i = 0; i < m.Doors.size(); ++i) {
    const MapRecordBytes& d = m.Doors[i];
    bool opened = (d[4] & DoorNoApproach) == 0;  // fighters coming up open it themselves
    // Buttons store doors counted from 1, hence i + 1. One button without the ButtonNoOpen flag is
    // enough, whatever the others do.
    for (const MapRecordBytes& b : m.Buttons)
      if (b[4] == i + 1 && (b[2] & ButtonNoOpen) == 0) opened = true;
    if (opened) continue;
    std::vector<CellPos> cells;
    // The record may run past the bottom row, so the cells to show are cut at the arena's edge.
    for (int y = d[1]; y < d[1] + d[2] && y < MapRows; ++y) cells.push_back({d[0], y});
    out.push_back(
        {ProblemDoorNoButtonOpens, "Door " + std::to_string(i + 1) + " opens only by a button, and no button opens it.", cells});
  }
  for (size_t i = 0; i < m.Buttons.size(); ++i) {
    const MapRecordBytes& b = m.Buttons[i];
    // Catches both a button tied to nothing, which stores 0, and one whose number lies beyond the
    // door list.
    if (b[4] >= 1 && b[4] <= m.Doors.size()) continue;
    out.push_back({ProblemButtonOpensNothing, "A button that works no door.", {{b[0], b[1]}}});
  }
  std::vector<CellPos> walled;
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x) {
      if (!IsPickupCode(m.Cell(x, y))) continue;
      const bool inDoor = DoorAt(m, {x, y}) != 0;
      // All four sides must be solid; one open side clears the object, and diagonal cells do not
      // matter.
      const bool shut = SolidAt(m, x - 1, y) && SolidAt(m, x + 1, y) && SolidAt(m, x, y - 1) && SolidAt(m, x, y + 1);
      if (inDoor || shut) walled.push_back({x, y});
    }
  if (!walled.empty())
    out.push_back({ProblemPickupInWall,
                   Count(walled.size(), "object is", "objects are") + std::string(" shut inside a wall or a door."), walled});
  // Without a spawn point CellsOutOfReach would return nothing, so the costly jump simulation is
  // skipped.
  if (reach && !spawns.empty()) {
    std::vector<CellPos> far = CellsOutOfReach(m);
    if (!far.empty())
      out.push_back({ProblemOutOfReach,
                     "A closed area no spawn point reaches by walking and jumping (" + Count(far.size(), "cell).", "cells)."),
                     far});
  }
  return out;
}
