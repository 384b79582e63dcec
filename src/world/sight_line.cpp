#include "world/sight_line.h"

// SSE2 where the machine has it (every x86-64); elsewhere the plain conversion beside it gives
// the same values.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "core/mathx.h"
#include "world/grid.h"

namespace {
// To the nearest whole number, halves to even, as the processor converts; a value past the
// 32-bit range gives its lowest, as SSE2 does.
int32_t NearestEven(double v) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(v));
#else
  return v >= -2147483648.5 && v < 2147483647.5 ? static_cast<int32_t>(std::nearbyint(v)) : INT32_MIN;
#endif
}

// One axis of a line of sight: the pixel of sample i is Round(a + b * i / 100) and its cell that
// pixel / 10. Every step of that expression keeps the order of i, so the cells of the hundred
// samples come in order and each is left for good: the line is walked from one change of cell
// to the next instead of sample by sample.
//
// Every floating-point step here is within a few units in the last place of the exact real,
// far below `bound` (a billionth of the largest coordinate the line reaches): wherever the
// real line passes farther than that from a midway between two pixels, the samples cannot
// fall on the other side of it, and only the rest is worked out from the samples themselves.
struct SightAxis {
  double a, b, to, perStep, step, bound;
  // Which way the cells go (0: they stay), the midway past a cell's far pixel from 10 * cell
  // for cells above, at and below zero (the cell of pixel 0 holds -9..9), and how near a
  // sample may come to a midway, in samples, before the samples decide (a step of a cell or
  // more always lets them).
  int dir;
  double pastAbove, pastZero, pastBelow, margin;
  // With backToo the line back is walked too (its sample 100 - i is sample i here): `agrees`
  // goes false once a sample near a midway lands on another pixel by the line back's expression.
  bool backToo = false;
  mutable bool agrees = true;

  SightAxis(double from, double to_, double reach)
      : a(from), b(to_ - from), to(to_), perStep(b != 0 ? 100 / b : 0), step(std::abs(b) * 0.01), bound(1e-9 * (1 + reach)) {
    dir = b > 0 ? 1 : b < 0 ? -1 : 0;
    pastAbove = dir > 0 ? 9.5 : -0.5;
    pastZero = dir > 0 ? 9.5 : -9.5;
    pastBelow = dir > 0 ? 0.5 : -9.5;
    margin = step > 0 && step < 9 ? bound / step : 1e300;
  }

  // The pixel without the division where that cannot change it (the conversion rounds half to
  // even, as Round does).
  int32_t Pixel(int i) const {
    const double v = a + b * i * 0.01;
    const int32_t r = NearestEven(v);
    if (0.5 - std::abs(v - r) > bound) return r;
    const int32_t p = Round(a + b * i / 100);
    // The line back computes this sample as to + (from - to) * (100 - i) / 100; from - to is
    // -b to the last bit.
    if (backToo && i < 100 && Round(to - b * (100 - i) / 100) != p) agrees = false;
    return p;
  }

  // The first sample after `from` whose cell is not `cell` (101 when there is none), and that
  // cell.
  [[gnu::always_inline]] int NextChange(int from, int32_t cell, int32_t& next) const {
    if (dir == 0) return 101;
    // Where the real line meets the midway past the cell.
    const double t = (10.0 * cell + (cell > 0 ? pastAbove : cell < 0 ? pastBelow : pastZero) - a) * perStep;
    if (t > from && t < 101) {
      const int k = static_cast<int>(t);
      // Samples k and k + 1 clearly on either side: a step shorter than a cell moves on by one.
      if (t - k > margin && k + 1 - t > margin) {
        next = cell + dir;
        return k + 1;
      }
    } else if (t >= 101 && t - 100 > margin) {
      return 101;
    }
    return SearchChange(from, cell, next, t);
  }

  // Near a midway (or a long step): the samples decide, starting from the guess.
  [[gnu::noinline]] int SearchChange(int from, int32_t cell, int32_t& next, double t) const {
    int j = 101;
    if (t < from) j = from + 1;
    else if (t < 100) j = static_cast<int>(t) + 1;
    int32_t p = 0;
    while (j <= 100 && (p = Pixel(j)) / 10 == cell) ++j;
    if (j <= 100) next = p / 10;
    while (j - 1 > from && (p = Pixel(j - 1)) / 10 != cell) next = p / 10, --j;
    return j;
  }
};

bool PlainClearLine(double x1, double y1, double x2, double y2) {
  for (int i = 1; i <= 100; ++i) {
    const double x = x1 + (x2 - x1) * i / 100, y = y1 + (y2 - y1) * i / 100;
    if (MapCell(Round(x) / 10, Round(y) / 10, Empty) != Empty) return false;
  }
  return true;
}
}  // namespace

namespace {
// The walk of the line's hundred samples; with `back`, the line from (x2, y2) to (x1, y1) as well,
// whose samples 1..99 are this one's 99..1 on the same pixels wherever the axes agree, and whose
// sample 100 is (x1, y1) as its own expression gives it. False in `sure` when an axis did not
// agree: the line back then has to be walked on its own.
bool WalkLine(double x1, double y1, double x2, double y2, bool back, bool& clearBack, bool& sure) {
  SightAxis ax(x1, x2, std::abs(x1) + 100 * std::abs(x2 - x1)), ay(y1, y2, std::abs(y1) + 100 * std::abs(y2 - y1));
  ax.backToo = ay.backToo = back;
  // The cell of the current sample, and for each axis the next sample that leaves it.
  int32_t cx = ax.Pixel(1) / 10, cy = ay.Pixel(1) / 10, nextX = 0, nextY = 0;
  int ix = ax.NextChange(1, cx, nextX), iy = ay.NextChange(1, cy, nextY);
  int first = 1;
  for (;;) {
    if (MapCell(cx, cy, Empty) != Empty) {
      // A cell entered before the last sample lies on the line back too.
      clearBack = clearBack && first == 100;
      sure = ax.agrees && ay.agrees;
      return false;
    }
    const int i = std::min(ix, iy);
    if (i > 100) {
      sure = ax.agrees && ay.agrees;
      return true;
    }
    if (ix == i) cx = nextX, ix = ax.NextChange(i, cx, nextX);
    if (iy == i) cy = nextY, iy = ay.NextChange(i, cy, nextY);
    first = i;
  }
}

// Most lines between fighters end in a wall: a few samples inside the line find it before the
// walk, on both ways at once. True when one of them lies in a cell that is not empty; `sure`
// false when the line back may take another pixel there.
bool Probed(double x1, double y1, double x2, double y2, bool& sure) {
  SightAxis ax(x1, x2, std::abs(x1) + 100 * std::abs(x2 - x1)), ay(y1, y2, std::abs(y1) + 100 * std::abs(y2 - y1));
  ax.backToo = ay.backToo = true;
  for (int i : {50, 25, 75}) {
    if (MapCell(ax.Pixel(i) / 10, ay.Pixel(i) / 10, Empty) == Empty) continue;
    sure = ax.agrees && ay.agrees;
    return true;
  }
  return false;
}

// Lines through open ground and lines into a wall, told without the walk.
//
// Every sample of the line either way lies within half a pixel (its rounding) and a few units
// in the last place of the real line between the two points, so every cell it can fall in is
// one of the cells the real line touches when widened by a little more than half a pixel: no
// wall among those, and the line is clear both ways. They are looked at a band across the
// line's shorter side at a time (a row of cells for a flat line, a column for a steep one).
// A wall among them is looked at more closely: a sample inside it, far enough from every
// midway between two pixels that either way's arithmetic puts it on the same pixel, blocks
// the line both ways (the last sample aside: it is not on the line back). Anything else, a
// line grazing a corner, is walked. Only points inside the arena, right of and below its
// first pixel, are told so: their cells are their pixels divided by ten.
enum class Quick { Clear, Blocked, Walk };

// Half a pixel, and room for the arithmetic's errors (below a millionth of a pixel here).
constexpr double Widen = 0.501;
// The cell of pixels near v (v > 0).
int CellNear(double v) { return static_cast<int>(v * 0.1); }

// One coordinate of the line: sample i is Round(a + b * i / 100).
struct QuickAxis {
  double a, b, bound;
  QuickAxis(double from, double to) : a(from), b(to - from), bound(1e-9 * (1 + std::abs(from) + 100 * std::abs(to - from))) {}
  // Sample i's pixel, false when it lies so near a midway that the line back might round it
  // the other way.
  bool SurePixel(int i, int32_t& p) const {
    const double v = a + b * i * 0.01;
    p = NearestEven(v);
    return 0.5 - std::abs(v - p) > bound;
  }
  // Narrows [lo, hi] to the samples whose value may round into cell c; a level side leaves it.
  void Samples(int c, double& lo, double& hi) const {
    if (b == 0) return;
    const double t1 = (10 * c - 0.5 - a) * 100 / b, t2 = (10 * c + 9.5 - a) * 100 / b;
    lo = std::max(lo, std::min(t1, t2)), hi = std::min(hi, std::max(t1, t2));
  }
};

// A sample of 1..99 surely inside a cell that is not empty, among those that may fall in cell
// (x, y).
[[gnu::noinline]] bool SureWallSample(const QuickAxis& ax, const QuickAxis& ay, int x, int y) {
  double lo = 1, hi = 99;
  ax.Samples(x, lo, hi);
  ay.Samples(y, lo, hi);
  if (!(lo <= hi)) return false;
  for (int i = static_cast<int>(std::ceil(lo)), last = static_cast<int>(hi); i <= last; ++i) {
    int32_t px = 0, py = 0;
    if (ax.SurePixel(i, px) && ay.SurePixel(i, py) && MapCell(px / 10, py / 10, Empty) != Empty) return true;
  }
  return false;
}

// `a` along the line's longer side, `c` across it; `flat`: `a` is x. The bands go across from
// the lower side, each holding the stretch of the line within half a pixel of it.
Quick QuickBands(double a1, double a2, double c1, double c2, const QuickAxis& ax, const QuickAxis& ay, bool flat) {
  const int alongHigh = flat ? GridMaxX : GridMaxY, acrossHigh = flat ? GridMaxY : GridMaxX;
  const int alongStep = flat ? 1 : GridStoreW, acrossStep = flat ? GridStoreW : 1;
  const int32_t* cell0 = &MapGrid(0, 0);
  const double aMin = std::min(a1, a2), aMax = std::max(a1, a2), cMin = std::min(c1, c2), cMax = std::max(c1, c2);
  // Less than a pixel across: every band may hold any of it (and the slope would magnify the
  // arithmetic's errors).
  const int first = CellNear(cMin - Widen), last = std::min(CellNear(cMax + Widen), acrossHigh);
  // Where the line stands along at the near and the far edge of band `first`, widened, and the
  // step to the next band.
  double near = aMin, width = aMax - aMin, next = 0;
  if (const double dc = c2 - c1; std::abs(dc) >= 1) {
    const double perAcross = (a2 - a1) / dc;
    near = a1 + (10 * first - Widen - c1) * perAcross;
    width = (9 + 2 * Widen) * perAcross, next = 10 * perAcross;
  }
  bool wall = false;
  for (int c = first; c <= last; ++c, near += next) {
    const double far = near + width;
    const double lo = std::max(std::min(near, far), aMin), hi = std::min(std::max(near, far), aMax);
    const int k0 = CellNear(lo - Widen), k1 = std::min(CellNear(hi + Widen), alongHigh);
    const int32_t* p = cell0 + c * acrossStep;
    for (int k = k0; k <= k1; ++k) {
      if (p[k * alongStep] == Empty) continue;
      if (SureWallSample(ax, ay, flat ? k : c, flat ? c : k)) return Quick::Blocked;
      wall = true;
    }
  }
  return wall ? Quick::Walk : Quick::Clear;
}

Quick QuickLine(double x1, double y1, double x2, double y2) {
  for (double v : {x1, y1, x2, y2})
    if (!(v >= 1 && v < 1e4)) return Quick::Walk;
  const QuickAxis ax(x1, x2), ay(y1, y2);
  if (std::abs(x2 - x1) >= std::abs(y2 - y1)) return QuickBands(x1, x2, y1, y2, ax, ay, true);
  return QuickBands(y1, y2, x1, x2, ax, ay, false);
}

bool InReach(double x1, double y1, double x2, double y2) {
  const double reachX = std::abs(x1) + 100 * std::abs(x2 - x1), reachY = std::abs(y1) + 100 * std::abs(y2 - y1);
  // Points too far out for the bound (or not numbers at all) take every sample.
  return reachX < 1e8 && reachY < 1e8;
}
}  // namespace

bool ClearLine(double x1, double y1, double x2, double y2) {
  if (!InReach(x1, y1, x2, y2)) return PlainClearLine(x1, y1, x2, y2);
  const Quick q = QuickLine(x1, y1, x2, y2);
  if (q != Quick::Walk) return q == Quick::Clear;
  bool back = true, sure = true;
  return WalkLine(x1, y1, x2, y2, false, back, sure);
}

void ClearLineBothWays(double x1, double y1, double x2, double y2, bool& there, bool& back) {
  if (!InReach(x1, y1, x2, y2)) {
    there = PlainClearLine(x1, y1, x2, y2);
    back = PlainClearLine(x2, y2, x1, y1);
    return;
  }
  const Quick q = QuickLine(x1, y1, x2, y2);
  if (q != Quick::Walk) {
    there = back = q == Quick::Clear;
    return;
  }
  // The line back's last sample, the one this line does not take.
  const double lastX = x2 + (x1 - x2) * 100 / 100, lastY = y2 + (y1 - y2) * 100 / 100;
  back = MapCell(Round(lastX) / 10, Round(lastY) / 10, Empty) == Empty;
  bool sure = true;
  if (Probed(x1, y1, x2, y2, sure)) there = back = false;
  else there = WalkLine(x1, y1, x2, y2, true, back, sure);
  if (!sure) back = ClearLine(x2, y2, x1, y1);
}
