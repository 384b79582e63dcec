#include "bots/navigation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/fighters.h"
#include "actors/movement.h"
#include "actors/tuning.h"
#include "core/mathx.h"
#include "core/vocabulary.h"
#include "platform/kept_results.h"

uint8_t StandCells[MapColumns][MapRows] = {};
uint8_t PlatformOf[MapColumns][MapRows] = {};
uint8_t PositionOf[MapColumns][MapRows] = {};
CellPoint PlatformStart[MaxPlatforms + 1] = {};
int32_t PlatformCount = 0;
uint8_t LandingTable[MaxPlatforms + 1][MapColumns + 1][BotJumps] = {};
PlatformSet ReachSet[MaxPlatforms + 1] = {};
uint8_t HopDistance[MaxPlatforms + 1][MaxPlatforms + 1] = {};

namespace {
// The grid the tables were last built from whole: a match on the same arena (the replay behind
// the menus at every round) takes them as they are, since they depend on the grid alone.
int32_t BuiltFrom[GridStoreH][GridStoreW];
bool BuiltWhole = false;
}  // namespace

namespace {
// Object codes still stand in the grid at load time; they are air to a fighter.
bool Solid(int x, int y) {
  const int32_t v = MapCell(x, y, Empty);
  return v == Platform || v == Wall;
}

bool OnMap(int x, int y) { return x >= 0 && x < MapColumns && y >= 0 && y < MapRows; }

// A wall against the body's right edge pushes a fighter back from the cell's centre, so no
// fighter ever stands where a jump from this cell would start.
bool CentreWalledOff(int x, int y) { return MapCell(x + 1, y - 1, Empty) == Wall || MapCell(x + 1, y - 2, Empty) == Wall; }

// A flight that has fallen this far below the map finds nothing more to land on: the margin
// under the map is empty and nothing lies beyond it.
constexpr double LostBelow = (GridMaxY + 2) * 10.0;
// Safety net only: a flight falls at up to 5 pixels a step, so it lands or is lost in a few
// hundred steps.
constexpr int MaxFlightSteps = 2000;
}  // namespace

int PlatformOfCell(int x, int y) { return OnMap(x, y) ? PlatformOf[x][y] : 0; }

int PlatformAt(double x, double y) { return PlatformOfCell(Round(x) / 10, Round(y) / 10); }

void BuildPlatforms() {
  BuiltWhole = false;
  std::memset(StandCells, 0, sizeof StandCells);
  std::memset(PlatformOf, 0, sizeof PlatformOf);
  std::memset(PositionOf, 0, sizeof PositionOf);
  std::memset(PlatformStart, 0, sizeof PlatformStart);
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) StandCells[x][y] = Solid(x, y) && !Solid(x, y - 1) && !Solid(x, y - 2);
  // Runs in row order, left to right; the counter moves on whenever a run closes, also at the
  // end of a row. The bottom row stands on nothing the map shows, so it gets no platform. A map
  // with more runs than the tables hold leaves the further ones unnumbered: bots cannot plan
  // onto them, but nothing is written past a table.
  int n = 1;
  bool open = false;
  for (int y = 0; y < MapRows - 1; ++y) {
    if (open) {
      ++n;
      open = false;
    }
    int p = 1;
    for (int x = 0; x < MapColumns; ++x) {
      if (!StandCells[x][y]) {
        if (open) ++n;
        open = false;
        p = 1;
        continue;
      }
      if (n <= MaxPlatforms) {
        if (p == 1) PlatformStart[n] = CellPoint{x, y};
        PlatformOf[x][y] = static_cast<uint8_t>(n);
        PositionOf[x][y] = static_cast<uint8_t>(p);
      }
      ++p;
      open = true;
    }
  }
  PlatformCount = std::min(n, MaxPlatforms);
}

bool SimulateJump(int x, int y, int action, int& landX, int& landY) {
  // A fighter of its own, never one of the slots: the analysis leaves the match untouched.
  PlayerSlot flight{};
  flight.X = x * CellSize + CellCentre;
  flight.Y = y * CellSize + FootLine;
  // The straight-up jump keeps the facing: left, as every other jump of the pass leaves it, so
  // that the graph does not depend on what was simulated before.
  flight.Facing = -1;
  MovementAction(flight, action);
  // The animation does not steer the flight; the step count paces it as the match's frames would.
  for (int step = 0; step < MaxFlightSteps; ++step) {
    MoveFighter(flight, step);
    if (!flight.InAir) {
      landX = Round(flight.X) / CellSize;
      landY = Round(flight.Y) / CellSize;
      return true;
    }
    if (flight.Y > LostBelow) break;
  }
  return false;
}

namespace {
// Where every bot jump from every standing cell lands: BotJumps platforms a cell, the cells in
// the order SimulateJumps visits them.
std::vector<uint8_t> WorkOutLandings() {
  std::vector<uint8_t> to;
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) {
      if (!StandCells[x][y]) continue;
      const bool reachable = !CentreWalledOff(x, y);
      for (int a = 0; a < BotJumps; ++a) {
        int lx = 0, ly = 0;
        to.push_back(
            static_cast<uint8_t>(reachable && SimulateJump(x, y, ActionBotJump + a, lx, ly) ? PlatformOfCell(lx, ly) : 0));
      }
    }
  return to;
}

void TakeLandings(const std::vector<uint8_t>& to) {
  std::memset(LandingTable, 0, sizeof LandingTable);
  std::memset(ReachSet, 0, sizeof ReachSet);
  size_t next = 0;
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) {
      if (!StandCells[x][y]) continue;
      const int from = PlatformOf[x][y], position = PositionOf[x][y];
      for (int a = 0; a < BotJumps; ++a) {
        LandingTable[from][position][a] = to[next];
        ReachSet[from].Add(to[next++]);
      }
    }
}

size_t StandCellCount() {
  size_t n = 0;
  for (const auto& column : StandCells)
    for (uint8_t c : column) n += c;
  return n;
}

// Landings index the tables: a kept file whose numbers no platform has is not taken.
bool AllPlatforms(const std::vector<uint8_t>& landings) {
  return std::all_of(landings.begin(), landings.end(), [](uint8_t p) { return p <= PlatformCount; });
}

// The flights depend on the grid alone (and the build, which the kept result names itself).
std::vector<uint8_t> GridKey() {
  const auto* b = reinterpret_cast<const uint8_t*>(MapGridStore);
  return std::vector<uint8_t>(b, b + sizeof MapGridStore);
}
}  // namespace

void SimulateJumps() {
  BuiltWhole = false;
  TakeLandings(WorkOutLandings());
}

void ComputeHopDistances() {
  BuiltWhole = false;
  std::memset(HopDistance, NoHops, sizeof HopDistance);
  for (int i = 1; i <= MaxPlatforms; ++i) HopDistance[i][i] = 0;
  // Backwards over the one-jump links, breadth first from every target: who reaches k in d + 1
  // jumps is a platform whose reach holds one that reaches k in d. Landing on no platform is no
  // link.
  static uint8_t from[MaxPlatforms + 1][MaxPlatforms + 1];  // from[j]: the platforms reaching j
  static int fromCount[MaxPlatforms + 1];
  static uint8_t queue[MaxPlatforms + 1];
  const int n = PlatformCount;
  for (int j = 1; j <= n; ++j) fromCount[j] = 0;
  for (int l = 1; l <= n; ++l)
    for (int j = 1; j <= n; ++j)
      if (ReachSet[l].Has(j)) from[j][fromCount[j]++] = static_cast<uint8_t>(l);
  for (int k = 1; k <= n; ++k) {
    int head = 0, tail = 0;
    queue[tail++] = static_cast<uint8_t>(k);
    while (head < tail) {
      const int j = queue[head++];
      const int d = HopDistance[j][k];
      if (d >= MaxHops) continue;
      for (int i = 0; i < fromCount[j]; ++i) {
        const int l = from[j][i];
        if (HopDistance[l][k] != NoHops) continue;
        HopDistance[l][k] = static_cast<uint8_t>(d + 1);
        queue[tail++] = static_cast<uint8_t>(l);
      }
    }
  }
}

void BuildPlatformsForPlayback() {
  BuildPlatforms();
  std::memset(LandingTable, 0, sizeof LandingTable);
  std::memset(ReachSet, 0, sizeof ReachSet);
  ComputeHopDistances();
}

void BuildNavigation() {
  if (BuiltWhole && std::memcmp(BuiltFrom, MapGridStore, sizeof BuiltFrom) == 0) return;
  BuildPlatforms();
  // Thousands of simulated flights: kept from an earlier start on the same grid when there is one.
  std::vector<uint8_t> landings(StandCellCount() * BotJumps);
  const std::vector<uint8_t> key = !ReadsKeptResults() ? std::vector<uint8_t>() : GridKey();
  if (key.empty() || !ReadKeptResult("jumps", key, landings.data(), landings.size()) || !AllPlatforms(landings)) {
    landings = WorkOutLandings();
    if (!key.empty()) KeepResult("jumps", key, landings.data(), landings.size());
  }
  TakeLandings(landings);
  ComputeHopDistances();
  std::memcpy(BuiltFrom, MapGridStore, sizeof BuiltFrom);
  BuiltWhole = true;
}
