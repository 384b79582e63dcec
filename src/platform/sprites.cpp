#include "platform/sprites.h"

// SSE2 where the machine has it (every x86-64); elsewhere the plain loops beside each step give
// the same values.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/surface.h"
#include "platform/errors.h"

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

namespace {
char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

size_t SpriteLibrary::NameHash::operator()(std::string_view s) const {
  uint64_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(LowerAsciiChar(c))) * 1099511628211ull;
  return static_cast<size_t>(h);
}

bool SpriteLibrary::NameEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
  return true;
}

Rect SpriteEntry::FrameRect(int n) const {
  int fw = FrameWidth(), fh = FrameHeight();
  int cols = std::max(1, Picture.Width() / fw);
  return Rect{(n % cols) * fw, (n / cols) * fh, fw, fh};
}

namespace {
uint64_t NextGeneration() {
  static uint64_t last = 0;
  return ++last;
}
}  // namespace

int SpriteLibrary::Add(SpriteEntry entry) {
  // The entries may move: what was kept by their places goes.
  PicturesChanged();
  Generation = NextGeneration();
  Items.push_back(std::move(entry));
  int index = static_cast<int>(Items.size()) - 1;
  ByName[LowerAscii(Items.back().Name)] = index;
  return index;
}

void SpriteLibrary::Clear() {
  PicturesChanged();
  Generation = NextGeneration();
  Items.clear();
  ByName.clear();
}

int SpriteLibrary::IndexOf(std::string_view name) const {
  auto it = ByName.find(name);
  return it == ByName.end() ? -1 : it->second;
}

SpriteEntry& SpriteLibrary::Find(SpriteRef name) {
  const SpriteName* r = name.Resolved;
  if (r && r->Library == this && r->Generation == Generation && r->Index >= 0) return Items[static_cast<size_t>(r->Index)];
  int i = IndexOf(name.Text);
  if (i < 0) throw InOutError("Image '" + std::string(name.Text) + "' not found");
  if (r) r->Library = this, r->Generation = Generation, r->Index = i;
  return Items[static_cast<size_t>(i)];
}

namespace {
[[gnu::noinline]] void KeepDrawRecord(std::vector<DrawRecord>& trace, const DrawRecord& r) { trace.push_back(r); }
}  // namespace

// Called by every draw and nearly never tracing: the test alone stays in the draw.
inline void SpriteLibrary::Record(const SpriteEntry& e, int frame, int x, int y, int w, int h, int angle, int alpha, char kind,
                                  const Surface& dst) {
  if (Trace) KeepDrawRecord(*Trace, DrawRecord{e.Name, frame, x, y, w, h, angle, alpha, kind, &dst});
}

void SpriteLibrary::Draw(Surface& dst, SpriteRef name, int x, int y, int frame) { Draw(dst, Find(name), x, y, frame); }

void SpriteLibrary::Draw(Surface& dst, SpriteEntry& e, int x, int y, int frame) {
  Record(e, frame, x, y, e.FrameWidth(), e.FrameHeight(), 0, 255, 'd', dst);
  if (DrawList* l = RecorderOf(dst, Rect{x, y, e.FrameWidth(), e.FrameHeight()})) {
    SpriteDraw d;
    d.Entry = &e, d.Frame = frame, d.Plain = true, d.PlainX = x, d.PlainY = y;
    return l->Sprite(d);
  }
  PutFrame(dst, e, x, y, frame);
}

void SpriteLibrary::Paint(Surface& dst, const SpriteDraw& d) {
  if (d.Plain) return PutFrame(dst, *d.Entry, d.PlainX, d.PlainY, d.Frame);
  const Blend blend = d.Blend == 0 ? Blend::Copy : d.Blend == 1 ? Blend::Alpha : Blend::Add;
  Transform(dst, *d.Entry, d.Frame, d.X, d.Y, d.W, d.H, d.Cx, d.Cy, d.Angle, blend, d.Alpha);
}

namespace {
// n texels over a row of the screen but for those of the key colour.
void PutKeyedRow(uint16_t* d, const uint16_t* s, int n, uint16_t key) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi16(static_cast<short>(key));
  for (; i + 8 <= n; i += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i keyed = _mm_cmpeq_epi16(p, k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(keyed, old), _mm_andnot_si128(keyed, p)));
  }
  // The last few pixels as the last eight again: a pixel put twice comes out the same.
  if (i < n && n >= 8) {
    i = n - 8;
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i keyed = _mm_cmpeq_epi16(p, k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(keyed, old), _mm_andnot_si128(keyed, p)));
    return;
  }
#endif
  for (; i < n; ++i)
    if (s[i] != key) d[i] = s[i];
}
}  // namespace

void SpriteLibrary::PutFrame(Surface& dst, SpriteEntry& e, int x, int y, int frame) {
  if (frame < 0 || frame >= e.FrameCount() || Unseen(dst)) return;
  Rect r = e.FrameRect(frame);
  int x0 = std::max(0, -x), y0 = std::max(0, -y);
  int x1 = std::min(r.W, dst.Width() - x), y1 = std::min(r.H, dst.Height() - y);
  // Wholly off the surface: nothing to copy (a menu sliding in starts far outside).
  if (x0 >= x1 || y0 >= y1) return;
  dst.NoteWrite(x + x0, y + y0, x1 - x0, y1 - y0);
  for (int yy = y0; yy < y1; ++yy) {
    const uint16_t* s = e.Picture.Row(r.Y + yy) + r.X;
    uint16_t* d = dst.Row(y + yy) + x;
    if (e.Transparent) {
      PutKeyedRow(d + x0, s + x0, x1 - x0, e.TransparentColor);
    } else {
      std::copy(s + x0, s + x1, d + x0);
    }
  }
}

void SpriteLibrary::StretchDraw(Surface& dst, SpriteRef name, const Rect& r, int frame) {
  SpriteEntry& e = Find(name);
  Record(e, frame, r.X, r.Y, r.W, r.H, 0, 255, 's', dst);
  Transform(dst, e, frame, r.X + r.W / 2.0, r.Y + r.H / 2.0, r.W, r.H, 0.5, 0.5, 0, Blend::Copy, 255);
}

void SpriteLibrary::DrawRotate(Surface& dst, SpriteRef name, int x, int y, int w, int h, int frame, double cx, double cy,
                               int angle) {
  SpriteEntry& e = Find(name);
  Record(e, frame, x, y, w, h, angle, 255, 'r', dst);
  Transform(dst, e, frame, x, y, w, h, cx, cy, angle, Blend::Copy, 255);
}

void SpriteLibrary::DrawRotateAlpha(Surface& dst, SpriteRef name, int x, int y, int w, int h, int frame, double cx, double cy,
                                    int angle, int alpha) {
  SpriteEntry& e = Find(name);
  Record(e, frame, x, y, w, h, angle, alpha, 'a', dst);
  Transform(dst, e, frame, x, y, w, h, cx, cy, angle, Blend::Alpha, alpha);
}

void SpriteLibrary::DrawRotateAdd(Surface& dst, SpriteRef name, int x, int y, int w, int h, int frame, double cx, double cy,
                                  int angle, int alpha) {
  SpriteEntry& e = Find(name);
  Record(e, frame, x, y, w, h, angle, alpha, 'A', dst);
  Transform(dst, e, frame, x, y, w, h, cx, cy, angle, Blend::Add, alpha);
}

void SpriteLibrary::DrawAlpha(Surface& dst, SpriteRef name, const Rect& r, int frame, int alpha) {
  SpriteEntry& e = Find(name);
  Record(e, frame, r.X, r.Y, r.W, r.H, 0, alpha, 'a', dst);
  Transform(dst, e, frame, r.X + r.W / 2.0, r.Y + r.H / 2.0, r.W, r.H, 0.5, 0.5, 0, Blend::Alpha, alpha);
}

void SpriteLibrary::DrawAdd(Surface& dst, SpriteRef name, const Rect& r, int frame, int alpha) {
  SpriteEntry& e = Find(name);
  Record(e, frame, r.X, r.Y, r.W, r.H, 0, alpha, 'A', dst);
  Transform(dst, e, frame, r.X + r.W / 2.0, r.Y + r.H / 2.0, r.W, r.H, 0.5, 0.5, 0, Blend::Add, alpha);
}

namespace {
inline uint16_t Mix(uint16_t d, uint16_t s, int a) {
  int r = ((d >> 11) * (255 - a) + (s >> 11) * a) / 255;
  int g = (((d >> 5) & 63) * (255 - a) + ((s >> 5) & 63) * a) / 255;
  int b = ((d & 31) * (255 - a) + (s & 31) * a) / 255;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}
inline uint16_t AddLight(uint16_t d, uint16_t s, int a) {
  int r = std::min(31, (d >> 11) + (s >> 11) * a / 255);
  int g = std::min(63, ((d >> 5) & 63) + ((s >> 5) & 63) * a / 255);
  int b = std::min(31, (d & 31) + (s & 31) * a / 255);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}
}  // namespace

namespace {
// A turned, scaled box: the pivot lands on (X, Y), C and S the turn's cosine and sine, (Px, Py)
// the pivot inside the w x h box, (Sx, Sy) frame texels per box pixel.
struct Turn {
  double X, Y, C, S, Px, Py, Sx, Sy;
  int W, H;
};

// Narrows [lo, hi] to the columns where k + v * xx can lie in [0, limit), one column to spare
// on each side: every column left in still takes the exact test, so only the width of the
// margin matters. A near-zero v says nothing about the columns.
void NarrowSpan(double k, double v, double limit, int& lo, int& hi) {
  if (std::fabs(v) < 1e-3) return;
  const double inv = 1 / v;
  double a = -k * inv, b = (limit - k) * inv;
  if (a > b) std::swap(a, b);
  if (a > hi + 2 || b < lo - 2) {
    hi = lo - 1;
    return;
  }
  lo = std::max(lo, static_cast<int>(std::floor(a)) - 1);
  hi = std::min(hi, static_cast<int>(std::ceil(b)) + 1);
}

#if defined(__SSE2__)
// Eight pixels at a time in SSE2 (every x86-64 has it): the same double operations as the
// plain formula lane by lane, the texels fetched one by one, the mix exact in 16-bit lanes
// (x / 255 is (x * 0x8081) >> 23 for every 16-bit x).
inline __m128i Div255(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7); }

template <int Mode>
[[gnu::always_inline]] inline __m128i Blend8(__m128i d, __m128i p, int alpha) {
  if constexpr (Mode == 0) {
    return p;
  } else {
    const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63), a = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i dr = _mm_srli_epi16(d, 11), dg = _mm_and_si128(_mm_srli_epi16(d, 5), six), db = _mm_and_si128(d, five);
    const __m128i sr = _mm_srli_epi16(p, 11), sg = _mm_and_si128(_mm_srli_epi16(p, 5), six), sb = _mm_and_si128(p, five);
    __m128i r, g, b;
    if constexpr (Mode == 1) {
      const __m128i na = _mm_set1_epi16(static_cast<short>(255 - alpha));
      r = Div255(_mm_add_epi16(_mm_mullo_epi16(dr, na), _mm_mullo_epi16(sr, a)));
      g = Div255(_mm_add_epi16(_mm_mullo_epi16(dg, na), _mm_mullo_epi16(sg, a)));
      b = Div255(_mm_add_epi16(_mm_mullo_epi16(db, na), _mm_mullo_epi16(sb, a)));
    } else {
      r = _mm_min_epi16(five, _mm_add_epi16(dr, Div255(_mm_mullo_epi16(sr, a))));
      g = _mm_min_epi16(six, _mm_add_epi16(dg, Div255(_mm_mullo_epi16(sg, a))));
      b = _mm_min_epi16(five, _mm_add_epi16(db, Div255(_mm_mullo_epi16(sb, a))));
    }
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
  }
}

#endif

template <int Mode, bool Keyed>
void DrawTurnedRows(Surface& dst, const uint16_t* tex, int stride, int fw, int fh, uint16_t key, const Turn& t, int bx0, int bx1,
                    int by0, int by1, int alpha) {
  const double c = t.C, s = t.S, px = t.Px, py = t.Py, w = t.W, h = t.H;
  const int width = dst.Width();
  // The eight-pixel steps need a surface eight wide and a sheet whose places fit 16-bit halves.
#if defined(__SSE2__)
  const bool wide = width >= 8 && stride < 32768 && fh < 32768;
#else
  const bool wide = false;
#endif
  // dx * c and -dx * s depend on the column only: worked out once for the columns any step
  // of eight can touch, with the very operations of the plain formula.
  const int cx0 = wide ? std::min(bx0, width - 8) : bx0, cx1 = wide ? std::min(bx1 + 7, width - 1) : bx1;
  thread_local std::vector<double> columnC, columnS;
  columnC.resize(static_cast<size_t>(std::max(0, cx1 - cx0 + 1)));
  columnS.resize(columnC.size());
  for (int xx = cx0; xx <= cx1; ++xx) {
    const double dx = xx + 0.5 - t.X;
    columnC[static_cast<size_t>(xx - cx0)] = dx * c;
    columnS[static_cast<size_t>(xx - cx0)] = -dx * s;
  }
  const double* colC = columnC.data() - cx0;
  const double* colS = columnS.data() - cx0;
#if defined(__SSE2__)
  const __m128d vpx = _mm_set1_pd(px), vpy = _mm_set1_pd(py), zero = _mm_setzero_pd();
  const __m128d vsx = _mm_set1_pd(t.Sx), vsy = _mm_set1_pd(t.Sy);
  const __m128d lastx = _mm_set1_pd(fw - 1), lasty = _mm_set1_pd(fh - 1);
  const __m128i vkey = _mm_set1_epi16(static_cast<short>(key));
  // A texel's place on the sheet as tx + stride * ty in one multiply-add of 16-bit halves.
  const __m128i rowStep = _mm_set1_epi32(stride << 16 | 1);
  alignas(16) int32_t at[8];
#endif
  for (int yy = by0; yy <= by1; ++yy) {
    const double dy = yy + 0.5 - t.Y;
    const double dys = dy * s, dyc = dy * c;
    int lo = bx0, hi = bx1;
    NarrowSpan(dys + px + (0.5 - t.X) * c, c, w, lo, hi);
    NarrowSpan(dyc + py - (0.5 - t.X) * s, -s, h, lo, hi);
    // ux and uy only grow (or only shrink) along a row, rounding and all, so the pixels inside
    // make one run: found exactly at its two ends, everything between is inside.
    auto inside = [&](int xx) {
      const double ux = colC[xx] + dys + px, uy = colS[xx] + dyc + py;
      return !(ux < 0 || uy < 0 || ux >= w || uy >= h);
    };
    while (lo <= hi && !inside(lo)) ++lo;
    while (hi >= lo && !inside(hi)) --hi;
    uint16_t* d = dst.Row(yy);
    int xx = lo;
#if defined(__SSE2__)
    const __m128d vdys = _mm_set1_pd(dys), vdyc = _mm_set1_pd(dyc);
    for (; xx <= hi && wide; xx += 8) {
      // The last eight of a row start early enough to stay on it; lanes before xx are done.
      const int start = std::min(xx, width - 8);
      const __m128i lane = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(start)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
      __m128i use = _mm_andnot_si128(_mm_cmplt_epi16(lane, _mm_set1_epi16(static_cast<short>(xx))),
                                     _mm_cmplt_epi16(lane, _mm_set1_epi16(static_cast<short>(hi + 1))));
      for (int q = 0; q < 2; ++q) {
        __m128i ix[2], iy[2];
        for (int k = 0; k < 2; ++k) {
          const int col = start + 4 * q + 2 * k;
          const __m128d ux = _mm_add_pd(_mm_add_pd(_mm_loadu_pd(colC + col), vdys), vpx);
          const __m128d uy = _mm_add_pd(_mm_add_pd(_mm_loadu_pd(colS + col), vdyc), vpy);
          // Lanes off the run are kept on the sheet; their pixels are left as they are.
          ix[k] = _mm_cvttpd_epi32(_mm_max_pd(zero, _mm_min_pd(_mm_mul_pd(ux, vsx), lastx)));
          iy[k] = _mm_cvttpd_epi32(_mm_max_pd(zero, _mm_min_pd(_mm_mul_pd(uy, vsy), lasty)));
        }
        const __m128i xy = _mm_or_si128(_mm_unpacklo_epi64(ix[0], ix[1]), _mm_slli_epi32(_mm_unpacklo_epi64(iy[0], iy[1]), 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(at + 4 * q), _mm_madd_epi16(xy, rowStep));
      }
      __m128i p = _mm_cvtsi32_si128(tex[at[0]]);
      p = _mm_insert_epi16(p, tex[at[1]], 1);
      p = _mm_insert_epi16(p, tex[at[2]], 2);
      p = _mm_insert_epi16(p, tex[at[3]], 3);
      p = _mm_insert_epi16(p, tex[at[4]], 4);
      p = _mm_insert_epi16(p, tex[at[5]], 5);
      p = _mm_insert_epi16(p, tex[at[6]], 6);
      p = _mm_insert_epi16(p, tex[at[7]], 7);
      if constexpr (Keyed) use = _mm_andnot_si128(_mm_cmpeq_epi16(p, vkey), use);
      const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + start));
      const __m128i out = Blend8<Mode>(old, p, alpha);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + start), _mm_or_si128(_mm_and_si128(use, out), _mm_andnot_si128(use, old)));
    }
#endif
    for (; xx <= hi; ++xx) {
      const double ux = colC[xx] + dys + px, uy = colS[xx] + dyc + py;
      const int tx1 = std::min(fw - 1, static_cast<int>(ux * t.Sx));
      const int ty1 = std::min(fh - 1, static_cast<int>(uy * t.Sy));
      const uint16_t p = tex[ty1 * stride + tx1];
      if (Keyed && p == key) continue;
      if constexpr (Mode == 0) d[xx] = p;
      else if constexpr (Mode == 1) d[xx] = Mix(d[xx], p, alpha);
      else d[xx] = AddLight(d[xx], p, alpha);
    }
  }
}

template <int Mode>
void DrawTurned(Surface& dst, const SpriteEntry& e, const Rect& fr, const Turn& t, int bx0, int bx1, int by0, int by1,
                int alpha) {
  const uint16_t* tex = e.Picture.Row(fr.Y) + fr.X;
  const int stride = e.Picture.Width();
  if (e.Transparent) DrawTurnedRows<Mode, true>(dst, tex, stride, fr.W, fr.H, e.TransparentColor, t, bx0, bx1, by0, by1, alpha);
  else DrawTurnedRows<Mode, false>(dst, tex, stride, fr.W, fr.H, e.TransparentColor, t, bx0, bx1, by0, by1, alpha);
}
}  // namespace

namespace {
// The turned box of a draw: where the pixels it may cover lie, clipped to the surface.
struct TurnedBox {
  double C, S, Px, Py;
  int X0, X1, Y0, Y1;
};

TurnedBox BoxOf(const Surface& dst, double x, double y, int w, int h, double cx, double cy, int angle) {
  TurnedBox b;
  double t = (angle & 255) * (2.0 * M_PI / 256.0);
  double c = std::cos(t), s = std::sin(t);
  // Frame-space offsets of the box corners relative to the pivot, scaled to w x h.
  double px = cx * w, py = cy * h;
  double xs[4] = {-px, w - px, -px, w - px}, ys[4] = {-py, -py, h - py, h - py};
  double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
  for (int i = 0; i < 4; ++i) {
    double rx = xs[i] * c - ys[i] * s, ry = xs[i] * s + ys[i] * c;
    minx = std::min(minx, rx);
    maxx = std::max(maxx, rx);
    miny = std::min(miny, ry);
    maxy = std::max(maxy, ry);
  }
  b.C = c;
  b.S = s;
  b.Px = px;
  b.Py = py;
  b.X0 = std::max(0, static_cast<int>(std::floor(x + minx)));
  b.X1 = std::min(dst.Width() - 1, static_cast<int>(std::ceil(x + maxx)));
  b.Y0 = std::max(0, static_cast<int>(std::floor(y + miny)));
  b.Y1 = std::min(dst.Height() - 1, static_cast<int>(std::ceil(y + maxy)));
  return b;
}

void DrawTurnedBox(Surface& dst, const SpriteEntry& e, int frame, double x, double y, int w, int h, const TurnedBox& b, int mode,
                   int alpha) {
  const Rect fr = e.FrameRect(frame);
  const Turn turn{x, y, b.C, b.S, b.Px, b.Py, static_cast<double>(fr.W) / w, static_cast<double>(fr.H) / h, w, h};
  switch (mode) {
    case 0: DrawTurned<0>(dst, e, fr, turn, b.X0, b.X1, b.Y0, b.Y1, alpha); break;
    case 1: DrawTurned<1>(dst, e, fr, turn, b.X0, b.X1, b.Y0, b.Y1, alpha); break;
    default: DrawTurned<2>(dst, e, fr, turn, b.X0, b.X1, b.Y0, b.Y1, alpha); break;
  }
}

// Kept draws: at most this big, about a pivot inside the box, and this many pixels in all.
constexpr int StampMaxSide = 40, StampSheet = 128, StampCentre = 64;
constexpr size_t StampPixelLimit = size_t{1} << 19;

bool WholePixel(double v) { return v > -1e6 && v < 1e6 && v == static_cast<double>(static_cast<int>(v)); }
}  // namespace

size_t SpriteLibrary::StampKeyHash::operator()(const StampKey& k) const {
  uint64_t h = reinterpret_cast<uintptr_t>(k.Entry);
  for (uint64_t v : {uint64_t(uint32_t(k.Frame)), uint64_t(uint32_t(k.W)), uint64_t(uint32_t(k.H)), uint64_t(uint32_t(k.Angle))})
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
  uint64_t cx, cy;
  std::memcpy(&cx, &k.Cx, 8);
  std::memcpy(&cy, &k.Cy, 8);
  h = (h ^ cx) * 0x9E3779B97F4A7C15ull;
  h = (h ^ cy) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

// The draw made once on a sheet of its own about a whole pixel in its middle. A keyed picture
// never puts down its key, so a sheet of the key shows what the draw covers; any other draw is
// made twice, over two backgrounds: a pixel it covers shows its texel on at least one.
[[gnu::noinline]] const SpriteLibrary::Stamp* SpriteLibrary::FindStamp(SpriteEntry& e, int frame, int w, int h, double cx, double cy,
                                                                        int angle, RecentStamp& recent) {
  const StampKey key{&e, frame, w, h, angle & 255, cx, cy};
  auto found = Stamps.find(key);
  if (found != Stamps.end()) {
    recent = RecentStamp{key, &found->second};
    return &found->second;
  }
  static Surface first(StampSheet, StampSheet), second(StampSheet, StampSheet);
  const TurnedBox b = BoxOf(first, StampCentre, StampCentre, w, h, cx, cy, angle);
  const uint16_t backgrounds[2] = {e.Transparent ? e.TransparentColor : uint16_t{0x0000}, 0xFFFF};
  for (int n = 0; n < (e.Transparent ? 1 : 2); ++n) {
    Surface& sheet = n == 0 ? first : second;
    for (int yy = b.Y0; yy <= b.Y1; ++yy) std::fill(sheet.Row(yy) + b.X0, sheet.Row(yy) + b.X1 + 1, backgrounds[n]);
    DrawTurnedBox(sheet, e, frame, StampCentre, StampCentre, w, h, b, 0, 255);
  }
  auto covered = [&](int xx, int yy) {
    return first.Row(yy)[xx] != backgrounds[0] || (!e.Transparent && second.Row(yy)[xx] != backgrounds[1]);
  };
  if (StampPixels > StampPixelLimit) PicturesChanged();
  Stamp& st = Stamps[key];
  for (int yy = b.Y0; yy <= b.Y1; ++yy)
    for (int xx = b.X0; xx <= b.X1;) {
      if (!covered(xx, yy)) {
        ++xx;
        continue;
      }
      const int from = xx;
      for (; xx <= b.X1 && covered(xx, yy); ++xx)
        st.Texels.push_back(first.Row(yy)[xx] != backgrounds[0] ? first.Row(yy)[xx] : second.Row(yy)[xx]);
      const int dx = from - StampCentre, dy = yy - StampCentre;
      st.Runs.push_back(StampRun{static_cast<int16_t>(dx), static_cast<int16_t>(dy), static_cast<int16_t>(xx - from),
                                 static_cast<uint32_t>(st.Texels.size()) - static_cast<uint32_t>(xx - from)});
    }
  int x0 = StampSheet, x1 = -StampSheet, y0 = StampSheet, y1 = -StampSheet;
  for (const StampRun& r : st.Runs) {
    x0 = std::min<int>(x0, r.Dx), x1 = std::max<int>(x1, r.Dx + r.Len);
    y0 = std::min<int>(y0, r.Dy), y1 = std::max<int>(y1, r.Dy + 1);
  }
  if (!st.Runs.empty()) st.Box = Rect{x0, y0, x1 - x0, y1 - y0};
  StampPixels += st.Texels.size();
  recent = RecentStamp{key, &st};
  return &st;
}

// Found among the recent ones, in the draw itself: no call for most draws of a tick.
[[gnu::always_inline]] inline const SpriteLibrary::Stamp* SpriteLibrary::StampOf(SpriteEntry& e, int frame, int w, int h, double cx,
                                                                                 double cy, int angle) {
  const StampKey key{&e, frame, w, h, angle & 255, cx, cy};
  // Every turn of one picture in a slot of its own.
  const uint64_t mix = (reinterpret_cast<uintptr_t>(&e) >> 4 ^ uint64_t(uint32_t(frame)) << 20 ^ uint64_t(uint32_t(w)) << 8 ^
                        uint64_t(uint32_t(h))) * 0x9E3779B97F4A7C15ull;
  RecentStamp& recent = RecentStamps[(static_cast<size_t>(mix >> 54) ^ static_cast<size_t>(key.Angle)) % RecentStampSlots];
  if (recent.Found && recent.Key == key) return recent.Found;
  return FindStamp(e, frame, w, h, cx, cy, angle, recent);
}

namespace {
// n texels over a row of the screen, as the turned draw mixes them: eight at a time as there.
template <int Mode>
[[gnu::always_inline]] inline void PutRun(uint16_t* d, const uint16_t* texels, int n, int alpha) {
  if constexpr (Mode == 0) {
    // Most runs are a few pixels: copies of a fixed size from both ends (overlapping in the
    // middle) cost less than a call of memcpy.
    const size_t bytes = static_cast<size_t>(n) * sizeof(uint16_t);
    auto ends = [&](auto block) {
      std::memcpy(&block, texels, sizeof block);
      std::memcpy(d, &block, sizeof block);
      std::memcpy(&block, reinterpret_cast<const char*>(texels) + bytes - sizeof block, sizeof block);
      std::memcpy(reinterpret_cast<char*>(d) + bytes - sizeof block, &block, sizeof block);
    };
    struct Sixteen {
      uint64_t A, B;
    };
    if (n > 16) std::memcpy(d, texels, bytes);
    else if (n >= 8) ends(Sixteen{});
    else if (n >= 4) ends(uint64_t{});
    else if (n >= 2) ends(uint32_t{});
    else if (n == 1) d[0] = texels[0];
  } else {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
      const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Blend8<Mode>(old, p, alpha));
    }
#endif
    for (; i < n; ++i) d[i] = Mode == 1 ? Mix(d[i], texels[i], alpha) : AddLight(d[i], texels[i], alpha);
  }
}

// Every run of a stamp wholly on the surface, the corner of its box at (ox, oy).
template <int Mode, class Runs>
void PutRuns(Surface& dst, const Runs& runs, const uint16_t* texels, int ox, int oy, int alpha) {
  // The rows' start and length kept aside: a pixel written may not move them.
  uint16_t* const origin = dst.Row(oy) + ox;
  const ptrdiff_t pitch = dst.Width();
  for (const auto& r : runs) PutRun<Mode>(origin + r.Dy * pitch + r.Dx, texels + r.First, r.Len, alpha);
}

}  // namespace

// Inverse mapping: every destination pixel in the turned box samples its source texel, so
// the result has no holes. Drawing only: none of this decides simulated state.
void SpriteLibrary::Transform(Surface& dst, SpriteEntry& e, int frame, double x, double y, int w, int h, double cx, double cy,
                              int angle, Blend blend, int alpha) {
  if (DrawRecorder && &dst != RecordedSurface) {
    // Every corner of the turned box lies within this reach of the pivot, whatever the turn.
    const double rx = std::max(std::fabs(cx), std::fabs(1 - cx)) * w, ry = std::max(std::fabs(cy), std::fabs(1 - cy)) * h;
    const int reach = static_cast<int>(std::ceil(std::sqrt(rx * rx + ry * ry))) + 2;
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    DrawRecorder->BeforeWrite(dst, Rect{px - reach, py - reach, 2 * reach + 2, 2 * reach + 2});
  } else if (DrawRecorder) {
    DrawList* l = DrawRecorder;
    SpriteDraw d;
    d.Entry = &e, d.Frame = frame, d.X = x, d.Y = y, d.W = w, d.H = h, d.Cx = cx, d.Cy = cy, d.Angle = angle;
    d.Blend = static_cast<uint8_t>(blend == Blend::Copy ? 0 : blend == Blend::Alpha ? 1 : 2);
    d.Alpha = alpha;
    return l->Sprite(d);
  }
  if (frame < 0 || frame >= e.FrameCount() || w <= 0 || h <= 0 || alpha <= 0 || Unseen(dst)) return;
  alpha = std::min(alpha, 255);
  const int mode = blend == Blend::Copy ? 0 : blend == Blend::Alpha ? 1 : 2;
  // A small draw about a whole pixel (gibs, shots, weapons in hand) puts down its kept pixels.
  if (KeepsTurnedDraws && w <= StampMaxSide && h <= StampMaxSide && cx >= 0 && cx <= 1 && cy >= 0 && cy <= 1 && WholePixel(x) &&
      WholePixel(y)) {
    const Stamp& st = *StampOf(e, frame, w, h, cx, cy, angle);
    const int ox = static_cast<int>(x), oy = static_cast<int>(y);
    dst.NoteWrite(ox + st.Box.X, oy + st.Box.Y, st.Box.W, st.Box.H);
    // Wholly on the surface (nearly always): no run needs clipping.
    if (ox + st.Box.X >= 0 && oy + st.Box.Y >= 0 && ox + st.Box.X + st.Box.W <= dst.Width() &&
        oy + st.Box.Y + st.Box.H <= dst.Height()) {
      if (mode == 0) PutRuns<0>(dst, st.Runs, st.Texels.data(), ox, oy, alpha);
      else if (mode == 1) PutRuns<1>(dst, st.Runs, st.Texels.data(), ox, oy, alpha);
      else PutRuns<2>(dst, st.Runs, st.Texels.data(), ox, oy, alpha);
      return;
    }
    for (const StampRun& r : st.Runs) {
      const int row = oy + r.Dy;
      if (row < 0 || row >= dst.Height()) continue;
      const int from = std::max(ox + r.Dx, 0), to = std::min(ox + r.Dx + r.Len, dst.Width());
      if (from >= to) continue;
      uint16_t* d = dst.Row(row) + from;
      const uint16_t* texels = st.Texels.data() + r.First + (from - ox - r.Dx);
      if (mode == 0) PutRun<0>(d, texels, to - from, alpha);
      else if (mode == 1) PutRun<1>(d, texels, to - from, alpha);
      else PutRun<2>(d, texels, to - from, alpha);
    }
    return;
  }
  const TurnedBox b = BoxOf(dst, x, y, w, h, cx, cy, angle);
  dst.NoteWrite(b.X0, b.Y0, b.X1 - b.X0 + 1, b.Y1 - b.Y0 + 1);
  DrawTurnedBox(dst, e, frame, x, y, w, h, b, mode, alpha);
}
