#include "platform/changed_areas.h"

#include <algorithm>
#include <cstring>

// SSE2 where the machine has it (every x86-64); elsewhere the plain loop beside it gives the same
// answer.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Tiles of the comparison: a band of rows, cut into chunks of columns. Chunks that changed merge
// with their neighbours across a gap this small, as one rectangle sends faster than two.
constexpr int BandRows = 16, ChunkColumns = 32, MergeGap = 2;

// True when n pixels differ anywhere.
bool Differs(const uint16_t* a, const uint16_t* b, int n) {
  int i = 0;
#if defined(__SSE2__)
  __m128i any = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8)
    any = _mm_or_si128(any, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) return true;
#endif
  for (; i < n; ++i)
    if (a[i] != b[i]) return true;
  return false;
}
}  // namespace

const std::vector<Rect>& ChangedAreas::Compare(const Surface& now) {
  Areas.clear();
  const int w = now.Width(), h = now.Height();
  if (w <= 0 || h <= 0) return Areas;
  if (w != W || h != H || Shown.size() != static_cast<size_t>(w) * h) {
    W = w, H = h;
    Shown.assign(now.Data().begin(), now.Data().end());
    Areas.push_back(Rect{0, 0, w, h});
    return Areas;
  }
  const int chunks = (w + ChunkColumns - 1) / ChunkColumns;
  std::vector<bool> changed(static_cast<size_t>(chunks));
  for (int top = 0; top < h; top += BandRows) {
    const int rows = std::min(BandRows, h - top);
    std::fill(changed.begin(), changed.end(), false);
    bool any = false;
    for (int y = top; y < top + rows; ++y) {
      const uint16_t* a = now.Row(y);
      uint16_t* b = Shown.data() + static_cast<size_t>(y) * w;
      // Most rows are as they were: the whole row first, the chunks only when it changed.
      if (std::memcmp(a, b, static_cast<size_t>(w) * sizeof(uint16_t)) == 0) continue;
      for (int c = 0; c < chunks; ++c) {
        const int x = c * ChunkColumns, n = std::min(ChunkColumns, w - x);
        if (changed[static_cast<size_t>(c)] || !Differs(a + x, b + x, n)) continue;
        changed[static_cast<size_t>(c)] = true;
        any = true;
      }
      std::memcpy(b, a, static_cast<size_t>(w) * sizeof(uint16_t));
    }
    if (!any) continue;
    for (int c = 0; c < chunks;) {
      if (!changed[static_cast<size_t>(c)]) {
        ++c;
        continue;
      }
      int last = c;
      for (int k = c + 1; k < chunks && k <= last + MergeGap + 1; ++k)
        if (changed[static_cast<size_t>(k)]) last = k;
      const int x0 = c * ChunkColumns, x1 = std::min(w, (last + 1) * ChunkColumns);
      Areas.push_back(Rect{x0, top, x1 - x0, rows});
      c = last + 1;
    }
  }
  return Areas;
}
