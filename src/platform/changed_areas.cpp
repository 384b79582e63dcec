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
  static_assert(ChunkColumns == Surface::TileW && BandRows % Surface::TileH == 0, "a chunk of a band is whole tiles");
  Areas.clear();
  const int w = now.Width(), h = now.Height();
  if (w <= 0 || h <= 0) return Areas;
  // Only tiles the surface wrote since the last call can differ from what it showed; a surface
  // not tracked before is compared whole this once.
  const bool tracked = now.TracksChanges();
  if (!tracked) now.TrackChanges();
  if (w != W || h != H || Shown.size() != static_cast<size_t>(w) * h) {
    W = w, H = h;
    Shown.assign(now.Data().begin(), now.Data().end());
    Areas.push_back(Rect{0, 0, w, h});
    now.ForgetChanges();
    return Areas;
  }
  const int chunks = (w + ChunkColumns - 1) / ChunkColumns, tileRows = (h + Surface::TileH - 1) / Surface::TileH;
  const std::vector<uint8_t>& written = now.ChangedTiles();
  std::vector<bool> changed(static_cast<size_t>(chunks)), mayDiffer(static_cast<size_t>(chunks));
  for (int top = 0; top < h; top += BandRows) {
    const int rows = std::min(BandRows, h - top);
    bool anyWritten = false;
    for (int c = 0; c < chunks; ++c) {
      bool t = !tracked;
      for (int ty = top / Surface::TileH; !t && ty < std::min(tileRows, (top + rows + Surface::TileH - 1) / Surface::TileH); ++ty)
        t = written[static_cast<size_t>(ty) * chunks + c] != 0;
      mayDiffer[static_cast<size_t>(c)] = t;
      anyWritten = anyWritten || t;
    }
    if (!anyWritten) continue;
    std::fill(changed.begin(), changed.end(), false);
    bool any = false;
    for (int y = top; y < top + rows; ++y) {
      const uint16_t* a = now.Row(y);
      uint16_t* b = Shown.data() + static_cast<size_t>(y) * w;
      for (int c = 0; c < chunks; ++c) {
        if (!mayDiffer[static_cast<size_t>(c)]) continue;
        // A run of written chunks at once: most of their rows are as they were.
        int end = c + 1;
        while (end < chunks && mayDiffer[static_cast<size_t>(end)]) ++end;
        const int x0 = c * ChunkColumns, x1 = std::min(w, end * ChunkColumns);
        if (std::memcmp(a + x0, b + x0, static_cast<size_t>(x1 - x0) * sizeof(uint16_t)) != 0) {
          for (int k = c; k < end; ++k) {
            const int x = k * ChunkColumns, n = std::min(ChunkColumns, w - x);
            if (changed[static_cast<size_t>(k)] || !Differs(a + x, b + x, n)) continue;
            changed[static_cast<size_t>(k)] = true;
            any = true;
          }
          std::memcpy(b + x0, a + x0, static_cast<size_t>(x1 - x0) * sizeof(uint16_t));
        }
        c = end - 1;
      }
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
  now.ForgetChanges();
  return Areas;
}
