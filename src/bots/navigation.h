#pragma once
// The computer players' platform graph, rebuilt from the grid at every map load: the runs of
// cells a fighter can stand on, where every bot jump from every such cell lands, and the least
// number of jumps between any two runs.
#include <cstdint>

#include "core/vocabulary.h"
#include "world/grid.h"

inline constexpr int MaxPlatforms = 200;
inline constexpr int BotJumps = ActionBotJumpLast - ActionBotJump + 1;
inline constexpr int MaxHops = 21;      // longer routes are not searched
inline constexpr uint8_t NoHops = 255;  // more than MaxHops jumps, or never

struct CellPoint {
  int32_t X, Y;
};

// Platforms 0..255 as bits.
struct PlatformSet {
  uint64_t Bits[4];
  bool Has(int p) const { return p >= 0 && p < 256 && ((Bits[p >> 6] >> (p & 63)) & 1); }
  void Add(int p) {
    if (p >= 0 && p < 256) Bits[p >> 6] |= uint64_t{1} << (p & 63);
  }
};

// Indexed [column][row] like the grid's own (x, y).
extern uint8_t StandCells[MapColumns][MapRows];
extern uint8_t PlatformOf[MapColumns][MapRows];  // 1..MaxPlatforms, 0 none
extern uint8_t PositionOf[MapColumns][MapRows];  // 1-based from the platform's left end, 0 none
extern CellPoint PlatformStart[MaxPlatforms + 1];
// The numbering's counter: one past the last platform, or the last one itself when the last
// run of the lowest scanned row reaches the right edge. Never above MaxPlatforms.
extern int32_t PlatformCount;
// Where jump ActionBotJump + a from position p of platform f lands: LandingTable[f][p][a], 0 on none.
// Standing cells without a platform all write into [0][0].
extern uint8_t LandingTable[MaxPlatforms + 1][MapColumns + 1][BotJumps];
extern PlatformSet ReachSet[MaxPlatforms + 1];
extern uint8_t HopDistance[MaxPlatforms + 1][MaxPlatforms + 1];

void BuildNavigation();
// A played-back match: its computer players' buttons come from the file, so they plan nothing
// that matters and need no jumps: the platforms alone, without simulating a jump.
void BuildPlatformsForPlayback();
// The three passes on their own, in the order BuildNavigation runs them.
void BuildPlatforms();
void SimulateJumps();
void ComputeHopDistances();

// Platform of a pixel point: the cell (Round(x) div 10, Round(y) div 10); 0 off the map.
int PlatformAt(double x, double y);
// Platform of a cell; 0 off the map.
int PlatformOfCell(int x, int y);
// Flies jump `action` (21..41) from standing cell (x, y) with a scratch fighter of its own, by
// the fighters' own movement; false when it falls out of the map. (landX, landY) is the cell
// its feet come to rest in.
bool SimulateJump(int x, int y, int action, int& landX, int& landY);
