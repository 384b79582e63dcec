/*
 * Draws in RGB565 on software surfaces, turns the result into 32-bit pixels for display, and
 * records draws for later playing. A draw first asks RecorderOf whether a list takes it; otherwise
 * it clips, stops if the surface is unseen, notes the tiles it touches, and only then writes
 * pixels. Two byte maps share one tile grid: Changed holds what was written since ForgetChanges,
 * Copied.Tiles what was written since the last whole copy between a pair of surfaces. The XRGB
 * functions at the end of that path read a surface and write into a caller's box. DrawList keeps
 * commands in order, with their larger parameters in side vectors reached by index.
 */
#include "platform/surface.h"

#include "platform/scaling.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

// SSE2 where the machine has it (every x86-64); elsewhere the plain loops beside each step give
// the same values.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// With all four null, draws write their pixels at once and belong to no mover. The scope classes
// set them and put the earlier value back, so nested scopes work.
const Surface* UnseenSurface = nullptr;
DrawList* DrawRecorder = nullptr;
const Mover* CurrentMover = nullptr;
const Surface* RecordedSurface = nullptr;

// Must run before the pixel is written: for a surface other than the recorded one, RecorderOf lets
// the list save the old pixel and returns none, so the result is false and the caller goes on to
// write.
bool RecordPixel(const Surface& s, int x, int y, uint16_t c) {
  DrawList* l = RecorderOf(s, Rect{x, y, 1, 1});
  if (!l) return false;
  l->Pixel(x, y, c);
  return true;
}

// The pair ends first because its tile map has the old size. A surface that tracked changes goes
// on doing so, with a map made anew for the new size and each tile marked.
void Surface::Create(int w, int h, uint16_t fill) {
  Unmirror(*this);
  W = w;
  H = h;
  Pixels.assign(static_cast<size_t>(w) * h, fill);
  if (TracksChanges()) TrackChanges();
}

// Clearing Changed also ends the tracking, so a later Create does not resume it until TrackChanges
// is called again.
void Surface::Free() {
  Unmirror(*this);
  W = H = 0;
  Pixels.clear();
  Pixels.shrink_to_fit();
  Changed.clear();
}

// Serves both assignments: the pixels are moved in, the pen comes from the other surface, but
// tracking stays this surface's own choice and only its map is renewed.
void Surface::Take(int w, int h, std::vector<uint16_t>&& pixels, const Surface& pen) {
  Unmirror(*this);
  W = w, H = h;
  Pixels = std::move(pixels);
  Pen = pen.Pen, PenX = pen.PenX, PenY = pen.PenY;
  if (TracksChanges()) TrackChanges();
}

// Marks the whole grid as changed. A 640 x 480 surface has 20 columns and 60 rows of tiles, so
// 1200 bytes; a partial tile at the right or bottom edge counts as a full one.
void Surface::TrackChanges() const {
  // At least one byte, so that even an empty surface says it is tracked.
  Changed.assign(std::max<size_t>(1, static_cast<size_t>(ChangedColumns()) * static_cast<size_t>((H + TileH - 1) / TileH)), 1);
}

void Surface::MarkAllChanged() const {
  if (TracksChanges()) std::fill(Changed.begin(), Changed.end(), uint8_t{1});
}

void Surface::ForgetChanges() const {
  if (TracksChanges()) std::fill(Changed.begin(), Changed.end(), uint8_t{0});
}

// The recorder is asked before the unseen test, so a surface being recorded still gets its draws
// into the list even when it is unseen.
void Surface::Fill(uint16_t c) {
  if (DrawList* l = RecorderOf(*this, Rect{0, 0, W, H})) return l->Fill(c);
  if (Unseen(*this)) return;
  NoteWrite(0, 0, W, H);
  std::fill(Pixels.begin(), Pixels.end(), c);
}

// The list gets the rectangle as given, unclipped. For a direct draw, x = -5 and w = 10 fill
// columns 0 to 4; a negative width or height leaves x0 >= x1 or y0 >= y1 and fills nothing.
void Surface::FillRect(int x, int y, int w, int h, uint16_t c) {
  if (DrawList* l = RecorderOf(*this, Rect{x, y, w, h})) return l->FillRect(x, y, w, h, c);
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, W), y1 = std::min(y + h, H);
  // A rectangle wholly off one side fills nothing.
  if (x0 >= x1 || y0 >= y1 || Unseen(*this)) return;
  NoteWrite(x0, y0, x1 - x0, y1 - y0);
  for (int yy = y0; yy < y1; ++yy) std::fill(Row(yy) + x0, Row(yy) + x1, c);
}

void Surface::CopyRect(const Surface& src, const Rect& from, int dx, int dy) {
  if (DrawList* l = RecorderOf(*this, Rect{dx, dy, from.W, from.H})) return l->CopyRect(src, from, dx, dy);
  // Only a copy that covers this whole surface from the source's corner can use the tile maps. The
  // source may be larger, but not the surface itself, which cannot form a pair with itself.
  if (from.X == 0 && from.Y == 0 && from.W == W && from.H == H && dx == 0 && dy == 0 && src.W >= W && src.H >= H &&
      &src != this && W > 0 && H > 0) {
    if (!Unseen(*this)) CopyWhole(src);
    return;
  }
  // Work on copies of the rectangle, since each clip shifts the other side by the same amount.
  // With from.X = -3, from.W = 10 and dx = 5, the copy becomes sx = 0, dx = 8, w = 7.
  int sx = from.X, sy = from.Y, w = from.W, h = from.H;
  // Clip the source rectangle to the source, moving the destination along.
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  // The source's far edge is cut before the destination is looked at; a destination left of 0 then
  // moves the source start right, so dx = -4 skips four more source columns.
  w = std::min(w, src.W - sx);
  h = std::min(h, src.H - sy);
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  w = std::min(w, W - dx);
  h = std::min(h, H - dy);
  if (w <= 0 || h <= 0 || Unseen(*this)) return;
  NoteWrite(dx, dy, w, h);
  for (int y = 0; y < h; ++y) std::memcpy(Row(dy + y) + dx, src.Row(sy + y) + sx, static_cast<size_t>(w) * sizeof(uint16_t));
}

// Clears this side only. The partner may still point here, which is harmless because CopyWhole
// reuses a pair only when both sides name each other.
void Surface::Unmirror(const Surface& s) {
  s.Copied.Of = s.Copied.By = nullptr;
  s.Copied.Tiles.clear();
}

void Surface::MarkWritten(int x, int y, int w, int h) const {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, W), y1 = std::min(y + h, H);
  if (x0 >= x1 || y0 >= y1) return;
  // The last tile comes from the last pixel written, hence the - 1. Columns 30 to 69 touch tiles 0
  // to 2; a write ending at column 31 stays in tile 0.
  const int tx0 = x0 / TileW, tx1 = (x1 - 1) / TileW, ty0 = y0 / TileH, ty1 = (y1 - 1) / TileH;
  // Both maps have the surface's columns.
  const size_t columns = static_cast<size_t>((W + TileW - 1) / TileW);
  uint8_t* const mirror = Copied.Tiles.empty() ? nullptr : Copied.Tiles.data();
  uint8_t* const changed = Changed.empty() ? nullptr : Changed.data();
  // Most writes span a tile or two across: both ends of each row first, and the back screen
  // keeps both maps, marked in one walk.
  const size_t first = static_cast<size_t>(ty0) * columns + tx0, last = static_cast<size_t>(ty1) * columns + tx0;
  const size_t span = static_cast<size_t>(tx1 - tx0);
  // The choice of maps is made once, outside the loop, by passing in what to mark. When span is 0
  // both end marks hit the same tile, and the inner loop does nothing.
  auto walk = [&](auto mark) {
    for (size_t row = first; row <= last; row += columns) {
      mark(row);
      mark(row + span);
      for (size_t i = 1; i < span; ++i) mark(row + i);
    }
  };
  if (mirror && changed) walk([&](size_t i) { mirror[i] = changed[i] = 1; });
  else if (mirror) walk([&](size_t i) { mirror[i] = 1; });
  else if (changed) walk([&](size_t i) { changed[i] = 1; });
}

// Outside a pair, the pixels are copied whole and all counted changed. Inside one, comparing first
// keeps unchanged tiles unmarked, so the next whole copy has less to redo. `bytes` must hold W x H
// pixels without gaps between rows.
void Surface::Assign(const uint8_t* bytes) {
  if (Copied.Tiles.empty()) {
    std::memcpy(Pixels.data(), bytes, Pixels.size() * sizeof(uint16_t));
    MarkAllChanged();
    return;
  }
  const size_t rowBytes = static_cast<size_t>(W) * sizeof(uint16_t);
  for (int y = 0; y < H; ++y) {
    uint16_t* row = Row(y);
    const uint8_t* from = bytes + static_cast<size_t>(y) * rowBytes;
    if (std::memcmp(row, from, rowBytes) == 0) continue;
    for (int x = 0; x < W; x += TileW) {
      // The last piece of a row may be narrower than a tile: a width of 100 gives pieces of 32,
      // 32, 32 and 4 pixels.
      const size_t n = static_cast<size_t>(std::min(TileW, W - x)) * sizeof(uint16_t);
      if (std::memcmp(row + x, from + static_cast<size_t>(x) * sizeof(uint16_t), n) == 0) continue;
      Copied.Tiles[static_cast<size_t>(y / TileH) * Copied.Columns + x / TileW] = 1;
      if (!Changed.empty()) Changed[static_cast<size_t>(y / TileH) * ChangedColumns() + x / TileW] = 1;
      std::memcpy(row + x, from + static_cast<size_t>(x) * sizeof(uint16_t), n);
    }
  }
}

void Surface::CopyWhole(const Surface& src) {
  auto tiles = [](const Surface& s) {
    return static_cast<size_t>((s.W + TileW - 1) / TileW) * static_cast<size_t>((s.H + TileH - 1) / TileH);
  };
  // Both directions must agree, and both maps must fit the present sizes. If either surface was
  // resized, assigned or paired with another since, this fails and everything is copied again.
  const bool kept =
      Copied.Of == &src && src.Copied.By == this && Copied.Tiles.size() == tiles(*this) && src.Copied.Tiles.size() == tiles(src);
  if (!kept) {
    for (int y = 0; y < H; ++y) std::memcpy(Row(y), src.Row(y), static_cast<size_t>(W) * sizeof(uint16_t));
    MarkAllChanged();
    // Each of the two leaves any pair it was in.
    Unmirror(*this);
    Unmirror(src);
    Copied.Of = &src;
    src.Copied.By = this;
    Copied.Columns = (W + TileW - 1) / TileW;
    src.Copied.Columns = (src.W + TileW - 1) / TileW;
    // Zeroed maps mean the two are equal over this surface's area. From here on, writes to either
    // one mark its own map.
    Copied.Tiles.assign(tiles(*this), 0);
    src.Copied.Tiles.assign(tiles(src), 0);
    return;
  }
  const int columns = Copied.Columns;
  // Neighbouring marked tiles are joined into one run, so tiles 2, 3 and 4 become a single copy of
  // columns 64 to 159 on each pixel row. A tile counts if either side wrote it: a draw here must
  // be covered again, a change in the source brought over.
  for (int ty = 0; ty * TileH < H; ++ty) {
    const uint8_t* mine = Copied.Tiles.data() + static_cast<size_t>(ty) * columns;
    const uint8_t* theirs = src.Copied.Tiles.data() + static_cast<size_t>(ty) * src.Copied.Columns;
    for (int tx = 0; tx < columns;) {
      if (!mine[tx] && !theirs[tx]) {
        ++tx;
        continue;
      }
      const int first = tx;
      while (tx < columns && (mine[tx] || theirs[tx])) ++tx;
      const int x0 = first * TileW, x1 = std::min(W, tx * TileW);
      if (!Changed.empty()) std::fill_n(Changed.data() + static_cast<size_t>(ty) * ChangedColumns() + first, tx - first, uint8_t{1});
      for (int y = ty * TileH; y < std::min(H, (ty + 1) * TileH); ++y)
        std::memcpy(Row(y) + x0, src.Row(y) + x0, static_cast<size_t>(x1 - x0) * sizeof(uint16_t));
    }
  }
  // Equal again, so both maps start over. The source's map can be cleared because By names this
  // surface as its one reader.
  std::fill(Copied.Tiles.begin(), Copied.Tiles.end(), uint8_t{0});
  std::fill(src.Copied.Tiles.begin(), src.Copied.Tiles.end(), uint8_t{0});
}

void Surface::PutLine(int x0, int y0, int x1, int y1, uint16_t c) {
  Pen = c;
  MoveTo(x0, y0);
  LineTo(x1, y1);
}

void Surface::LineTo(int x, int y) {
  int x0 = PenX, y0 = PenY;
  // The box takes in both ends, hence the + 1. The pen moves even when the line is recorded, so a
  // following LineTo starts where it should.
  if (DrawList* l = RecorderOf(*this, Rect{std::min(x0, x), std::min(y0, y), std::abs(x - x0) + 1, std::abs(y - y0) + 1})) {
    l->Line(x0, y0, x, y, Pen);
    PenX = x;
    PenY = y;
    return;
  }
  // Starting at the end point makes the loop run zero times, while the pen still moves as for a
  // visible line.
  if (Unseen(*this)) x0 = x, y0 = y;
  // Bresenham's line with dy kept negative, so one error term serves every direction. From (0, 0)
  // to (4, 2) it sets (0, 0), (1, 1), (2, 1) and (3, 2), then stops on reaching the end point.
  int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  while (x0 != x || y0 != y) {
    SetPixel(x0, y0, Pen);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  PenX = x;
  PenY = y;
}

// Eight pixels at a time in SSE2, which every x86-64 has. Rounding down as R565 does:
// 255 r / 31 is (1053 r) >> 7 and 255 g / 63 is 4 g + (49 g) >> 10 for every r and g there are.
void Rgb565RowToXrgb8888(const uint16_t* src, uint32_t* dst, int n) {
  int x = 0;
#if defined(__SSE2__)
  // The products stay within 16 bits: 1053 x 31 is 32643 and 49 x 63 is 3087, so the low half of
  // each multiplication is the whole result.
  const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63), opaque = _mm_set1_epi16(static_cast<short>(0xFF00));
  for (; x + 8 <= n; x += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    const __m128i r = _mm_srli_epi16(p, 11), g = _mm_and_si128(_mm_srli_epi16(p, 5), six), b = _mm_and_si128(p, five);
    const __m128i r8 = _mm_srli_epi16(_mm_mullo_epi16(r, _mm_set1_epi16(1053)), 7);
    const __m128i b8 = _mm_srli_epi16(_mm_mullo_epi16(b, _mm_set1_epi16(1053)), 7);
    const __m128i g8 = _mm_add_epi16(_mm_slli_epi16(g, 2), _mm_srli_epi16(_mm_mullo_epi16(g, _mm_set1_epi16(49)), 10));
    // Each pixel is built as two 16-bit halves, green over blue and opaque over red; interleaving
    // them gives 0xFFRRGGBB in little-endian memory.
    const __m128i low = _mm_or_si128(_mm_slli_epi16(g8, 8), b8), high = _mm_or_si128(opaque, r8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), _mm_unpackhi_epi16(low, high));
  }
#endif
  // Takes the last pixels, fewer than eight, or the whole row where there is no SSE2.
  for (; x < n; ++x) dst[x] = 0xFF000000u | static_cast<uint32_t>(R565(src[x]) << 16 | G565(src[x]) << 8 | B565(src[x]));
}

void Rgb565ToXrgb8888Scaled(const Surface& src, uint8_t* box, int pitch, int w, int h) {
  Rgb565ToXrgb8888ScaledArea(src, box, pitch, w, h, Rect{0, 0, src.Width(), src.Height()});
}

void Rgb565ToXrgb8888ScaledArea(const Surface& src, uint8_t* box, int pitch, int w, int h, const Rect& area) {
  const int sw = src.Width(), sh = src.Height();
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  int bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
  BoxSpan(std::max(area.X, 0), std::min(area.X + area.W, sw), sw, w, bx0, bx1);
  BoxSpan(std::max(area.Y, 0), std::min(area.Y + area.H, sh), sh, h, by0, by1);
  if (bx0 >= bx1 || by0 >= by1) return;
  // Kept between calls to spare an allocation per picture, and one per thread so that concurrent
  // conversions do not share them.
  thread_local std::vector<uint32_t> row;
  thread_local std::vector<int> column;
  // Source column under the centre of box column x, in 64 bits so the product cannot overflow.
  // From 640 to 960 wide, columns 0, 1, 2, 3 show 0, 1, 1, 2.
  auto columnOf = [&](int x) { return static_cast<int>((2LL * x + 1) * sw / (2LL * w)); };
  row.resize(static_cast<size_t>(sw));
  // Only a size other than once or twice the picture looks its columns up.
  if (w != sw && w != 2 * sw) {
    column.resize(static_cast<size_t>(w));
    for (int x = bx0; x < bx1; ++x) column[static_cast<size_t>(x)] = columnOf(x);
  }
  // Columns never run backwards, so the first and last box columns bound the part of each source
  // row that needs converting.
  const int from = columnOf(bx0), to = columnOf(bx1 - 1) + 1;
  int converted = -1;
  for (int y = by0; y < by1; ++y) {
    uint32_t* out = reinterpret_cast<uint32_t*>(box + static_cast<std::ptrdiff_t>(y) * pitch);
    const int sy = static_cast<int>((2LL * y + 1) * sh / (2LL * h));
    // The rows a whole factor repeats are copies of the one above.
    if (sy == converted && y > by0) {
      std::memcpy(out + bx0, box + static_cast<std::ptrdiff_t>(y - 1) * pitch + static_cast<std::ptrdiff_t>(bx0) * 4,
                  static_cast<size_t>(bx1 - bx0) * 4);
      continue;
    }
    converted = sy;
    if (w == sw) {
      Rgb565RowToXrgb8888(src.Row(sy) + bx0, out + bx0, bx1 - bx0);
      continue;
    }
    Rgb565RowToXrgb8888(src.Row(sy) + from, row.data() + from, to - from);
    if (w == 2 * sw) {
      // Twice the size (a window on a large display): window column x shows picture column x / 2.
      int x = bx0;
      // An odd start is the second half of a doubled pixel, so it is put down alone: from x = 5,
      // out[5] takes row[2], and the pairs begin at x = 6 with row[3].
      if (x & 1) out[x] = row[static_cast<size_t>(x >> 1)], ++x;
#if defined(__SSE2__)
      for (; x + 8 <= bx1; x += 8) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.data() + (x >> 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi32(four, four));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi32(four, four));
      }
#endif
      for (; x < bx1; ++x) out[x] = row[static_cast<size_t>(x >> 1)];
      continue;
    }
    for (int x = bx0; x < bx1; ++x) out[x] = row[static_cast<size_t>(column[static_cast<size_t>(x)])];
  }
}

// ---- The draw list --------------------------------------------------------------------

void DrawList::Clear() {
  // The new count tells a holder of the old Version that this is another list, even if it ends up
  // with as many commands.
  ++Cleared;
  Commands.clear();
  Sources.clear();
  Copies.clear();
  Texts.clear();
  Sprites.clear();
  Hooks.clear();
  MoverList.clear();
}

// Only the last mover is compared, so ids 7, 7, 9, 7 make three entries and the commands point to
// 0, 0, 1, 2. The place kept is the one at the first draw of each such run.
void DrawList::Push(Command c) {
  if (CurrentMover) {
    if (MoverList.empty() || MoverList.back().Id != CurrentMover->Id) MoverList.push_back(*CurrentMover);
    c.Mover = static_cast<int32_t>(MoverList.size() - 1);
  }
  Commands.push_back(c);
}

void DrawList::Fill(uint16_t c) { Push({Op::Fill, c, 0, 0, 0, 0, 0}); }

void DrawList::FillRect(int x, int y, int w, int h, uint16_t c) { Push({Op::FillRect, c, x, y, w, h, 0}); }

void DrawList::CopyRect(const Surface& src, const Rect& from, int dx, int dy) {
  // The surface as it stands: one not yet kept since it last changed is read live.
  uint32_t source = 0;
  while (source < Sources.size() && Sources[source].Live != &src) ++source;
  if (source == Sources.size()) Sources.push_back({&src, {}});
  // The patch count marks the moment of the copy. If two patches exist now and a third comes
  // later, only the third lies after this copy and has to be undone for it. The source is held by
  // address, so it must outlive the list's use of it.
  Copies.push_back({source, from, Sources[source].Patches.size()});
  Push({Op::CopyRect, 0, dx, dy, 0, 0, static_cast<uint32_t>(Copies.size() - 1)});
}

void DrawList::Pixel(int x, int y, uint16_t c) { Push({Op::Pixel, c, x, y, 0, 0, 0}); }

void DrawList::Line(int x0, int y0, int x1, int y1, uint16_t c) { Push({Op::Line, c, x0, y0, x1, y1, 0}); }

void DrawList::Text(int x, int y, std::string_view text, uint16_t c) {
  // The text is copied, since the caller's characters may be gone by the time the list is played.
  Texts.emplace_back(text);
  Push({Op::Text, c, x, y, 0, 0, static_cast<uint32_t>(Texts.size() - 1)});
}

void DrawList::OutlinedText(int x, int y, std::string_view text, uint16_t c, uint16_t edge) {
  Texts.emplace_back(text);
  // An outlined text needs no width, so the W field carries the edge colour.
  Push({Op::OutlinedText, c, x, y, edge, 0, static_cast<uint32_t>(Texts.size() - 1)});
}

void DrawList::Sprite(const SpriteDraw& d) {
  Sprites.push_back(d);
  Push({Op::Sprite, 0, 0, 0, 0, 0, static_cast<uint32_t>(Sprites.size() - 1)});
}

void DrawList::Call(Hook h) {
  Hooks.push_back(h);
  Push({Op::Call, 0, 0, 0, 0, 0, static_cast<uint32_t>(Hooks.size() - 1)});
}

// Must be called before the write, while the old pixels are still there. A surface the list has
// not copied from costs only the search.
void DrawList::BeforeWrite(const Surface& s, const Rect& area) {
  for (Source& src : Sources) {
    if (src.Live != &s) continue;
    const int x0 = std::max(area.X, 0), y0 = std::max(area.Y, 0);
    const int x1 = std::min(area.X + area.W, s.Width()), y1 = std::min(area.Y + area.H, s.Height());
    // Leaving the function here is enough, since CopyRect keeps one entry per surface. The same
    // clipping as the draws use means a write wholly off the surface saves nothing.
    if (x0 >= x1 || y0 >= y1) return;
    Patch p{Rect{x0, y0, x1 - x0, y1 - y0}, {}};
    p.Pixels.reserve(static_cast<size_t>(p.Area.W) * p.Area.H);
    for (int y = y0; y < y1; ++y) p.Pixels.insert(p.Pixels.end(), s.Row(y) + x0, s.Row(y) + x1);
    // Overlapping writes each add a patch, and the later one holds the result of the earlier.
    // Their order therefore matters: undone newest first, the oldest pixels end on top.
    src.Patches.push_back(std::move(p));
  }
}
