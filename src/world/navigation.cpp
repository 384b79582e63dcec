#include "world/navigation.h"

#include <algorithm>
#include <cstring>

#include "actors/movement.h"
#include "actors/slots.h"
#include "core/mathx.h"

uint8_t StandCells[MapColumns][MapRows] = {};
uint8_t PlatformOf[MapColumns][MapRows] = {};
uint8_t PositionOf[MapColumns][MapRows] = {};
CellPoint PlatformStart[MaxPlatforms + 1] = {};
int32_t PlatformCount = 0;
uint8_t LandingTable[MaxPlatforms + 1][MapColumns + 1][BotJumps] = {};
PlatformSet ReachSet[MaxPlatforms + 1] = {};
uint8_t HopDistance[MaxPlatforms + 1][MaxPlatforms + 1] = {};

namespace {
bool Solid(int x, int y) {
  const int32_t v = MapCell(x, y, Empty);
  return v == Platform || v == Wall;
}

bool OnMap(int x, int y) { return x >= 0 && x < MapColumns && y >= 0 && y < MapRows; }

// A flight that has fallen this far below the map finds nothing more to land on.
constexpr double LostBelow = (GridMaxY + 2) * 10.0;
// Safety net only: every real flight lands or leaves the map within a few hundred steps.
constexpr int MaxFlightSteps = 2000;
}  // namespace

int PlatformAt(double x, double y) {
  const int c = Round(x) / 10, r = Round(y) / 10;
  return OnMap(c, r) ? PlatformOf[c][r] : 0;
}

void BuildPlatforms() {
  std::memset(PlatformOf, 0, sizeof PlatformOf);
  std::memset(PositionOf, 0, sizeof PositionOf);
  std::memset(PlatformStart, 0, sizeof PlatformStart);
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) StandCells[x][y] = Solid(x, y) && !Solid(x, y - 1) && !Solid(x, y - 2);
  // Runs in row order, left to right. The bottom row stands on nothing the map shows, so it
  // belongs to no platform; runs past the table's size are left without a number, so a crowded
  // map loses the routes onto its last ledges but never writes past the tables.
  int last = 0;
  for (int y = 0; y < MapRows - 1; ++y) {
    int p = 0;
    for (int x = 0; x < MapColumns; ++x) {
      if (!StandCells[x][y]) {
        p = 0;
        continue;
      }
      if (p == 0) {
        if (last == MaxPlatforms) break;
        ++last;
        PlatformStart[last] = CellPoint{x, y};
      }
      ++p;
      PlatformOf[x][y] = static_cast<uint8_t>(last);
      PositionOf[x][y] = static_cast<uint8_t>(p);
    }
  }
  PlatformCount = last;
}

bool SimulateJump(int x, int y, int action, int& landX, int& landY) {
  PlayerSlot& s = Slots[0];
  s = PlayerSlot{};
  s.X = x * 10 + 5;
  s.Y = y * 10 + 1;
  // The straight-up jump keeps the facing; starting from the same one every time keeps the
  // graph independent of what was simulated before.
  s.Facing = -1;
  FighterAction(0, action);
  for (int step = 0; step < MaxFlightSteps; ++step) {
    MoveFighter(0);
    if (!s.InAir) {
      landX = Round(s.X) / 10;
      landY = Round(s.Y) / 10;
      s = PlayerSlot{};
      return true;
    }
    if (s.Y > LostBelow) break;
  }
  s = PlayerSlot{};
  return false;
}

void SimulateJumps() {
  std::memset(LandingTable, 0, sizeof LandingTable);
  std::memset(ReachSet, 0, sizeof ReachSet);
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) {
      const int from = PlatformOf[x][y];
      if (from == 0) continue;
      for (int a = 0; a < BotJumps; ++a) {
        int lx = 0, ly = 0;
        int to = 0;
        if (SimulateJump(x, y, 21 + a, lx, ly) && OnMap(lx, ly)) to = PlatformOf[lx][ly];
        LandingTable[from][PositionOf[x][y]][a] = static_cast<uint8_t>(to);
        ReachSet[from].Add(to);
      }
    }
}

void ComputeHopDistances() {
  std::memset(HopDistance, NoHops, sizeof HopDistance);
  for (int i = 1; i <= MaxPlatforms; ++i) HopDistance[i][i] = 0;
  // Backwards over the one-jump links, one search per target: who reaches k in d + 1 jumps
  // is a platform whose reach holds one that reaches it in d. Beyond 21 jumps stays NoHops.
  static uint8_t from[MaxPlatforms + 1][MaxPlatforms + 1];  // from[j]: platforms reaching j
  static int fromCount[MaxPlatforms + 1];
  const int n = PlatformCount;
  for (int j = 1; j <= n; ++j) fromCount[j] = 0;
  for (int l = 1; l <= n; ++l)
    for (int j = 1; j <= n; ++j)
      if (ReachSet[l].Has(j)) from[j][fromCount[j]++] = static_cast<uint8_t>(l);
  static uint8_t queue[MaxPlatforms + 1];
  for (int k = 1; k <= n; ++k) {
    int head = 0, tail = 0;
    queue[tail++] = static_cast<uint8_t>(k);
    while (head < tail) {
      const int j = queue[head++];
      const int d = HopDistance[j][k];
      if (d >= 21) continue;
      for (int i = 0; i < fromCount[j]; ++i) {
        const int l = from[j][i];
        if (HopDistance[l][k] != NoHops) continue;
        HopDistance[l][k] = static_cast<uint8_t>(d + 1);
        queue[tail++] = static_cast<uint8_t>(l);
      }
    }
  }
}

void BuildNavigation() {
  BuildPlatforms();
  SimulateJumps();
  ComputeHopDistances();
}
