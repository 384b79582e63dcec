#include "bots/sight_pairs.h"

#include <cstdint>

#include "core/fighters.h"
#include "core/state.h"
#include "world/sight_line.h"

namespace {
// The eyes stand 17 pixels above the feet.
constexpr double EyeHeight = 17;

struct PairSight {
  uint32_t Pass = 0;
  double LowX = 0, LowY = 0, HighX = 0, HighY = 0;
  bool LowSees = false, HighSees = false;
};
// [lower slot][higher slot]
PairSight Pairs[MaxSlots + 1][MaxSlots + 1];
uint32_t OpenPass = 0, LastPass = 0;
}  // namespace

bool SightBetween(int from, int to) {
  const PlayerSlot& s = Slots[from];
  const PlayerSlot& e = Slots[to];
  const double sx = s.X, sy = s.Y - EyeHeight, ex = e.X, ey = e.Y - EyeHeight;
  if (OpenPass == 0 || from == to || from < 1 || to < 1 || from > MaxSlots || to > MaxSlots) return ClearLine(sx, sy, ex, ey);
  const bool low = from < to;
  PairSight& p = low ? Pairs[from][to] : Pairs[to][from];
  const double lx = low ? sx : ex, ly = low ? sy : ey, hx = low ? ex : sx, hy = low ? ey : sy;
  // A fighter moved by the pass (none does) is walked again.
  if (p.Pass != OpenPass || p.LowX != lx || p.LowY != ly || p.HighX != hx || p.HighY != hy) {
    p.Pass = OpenPass;
    p.LowX = lx, p.LowY = ly, p.HighX = hx, p.HighY = hy;
    ClearLineBothWays(lx, ly, hx, hy, p.LowSees, p.HighSees);
  }
  return low ? p.LowSees : p.HighSees;
}

BotSightPass::BotSightPass() {
  // 0 stands for no pass; a wrap skips it.
  if (++LastPass == 0) ++LastPass;
  OpenPass = LastPass;
}

BotSightPass::~BotSightPass() { OpenPass = 0; }
