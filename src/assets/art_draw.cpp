/*
 * Draws simple shapes, shading, noise and small lettering into sheet frames, and supplies the
 * colour ramps they are shaded with. Painters take a Canvas from FrameOf or Whole and pass it to
 * the shape functions, which write through Canvas::Set and so need no clipping of their own. The
 * pixel value 0 means empty throughout: Ink avoids it, the copying and tinting functions skip it,
 * and Outline fills in around what is not 0. Order therefore matters, since a later shape
 * overwrites an earlier one and Outline sees just the ink already present.
 */
#include "assets/art_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "assets/suits.h"
#include "platform/pixelfont.h"

namespace art {

namespace {
// The library's rounding is a call; between 0 and 255 the sum below is the same number.
int Clamp255(float v) {
  // Truncation equals floor here because v is positive: 254.6 gives r = 254, the remainder 0.6
  // rounds it up to 255.
  if (v > 0 && v < 255) {
    const int r = static_cast<int>(v);
    return v - static_cast<float>(r) >= 0.5f ? r + 1 : r;
  }
  // Takes the two end values and whatever lies outside them, so a lightened 300 becomes 255 and a
  // negative level becomes 0.
  return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}
}  // namespace

// The test is made on the packed value, because a very dark colour can lose its low bits and pack
// to 0 although its components were not 0.
uint16_t Ink(Rgb c) {
  uint16_t v = Rgb565(Clamp255(c.R), Clamp255(c.G), Clamp255(c.B));
  return v ? v : Rgb565(8, 8, 8);
}

uint16_t Glow(Rgb c) { return Rgb565(Clamp255(c.R), Clamp255(c.G), Clamp255(c.B)); }

Rgb ToRgb(uint16_t c) { return {float(R565(c)), float(G565(c)), float(B565(c))}; }

// Out-of-range indices stick to the end shades, so callers may step a shade up or down without
// checking.
uint16_t Ramp::operator[](int i) const { return Ink(C[std::clamp(i, 0, 4)]); }

// Five shades sit at 0, 0.25, 0.5, 0.75 and 1; a level of 0.85 scales to 3.4 and picks shade 3.
uint16_t Ramp::At(float level) const { return (*this)[static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * 4))]; }

// The three given colours become shades 1 to 3 and the ends are derived: a dark red of 110 gives
// 66 for shade 0, a light red of 236 gives about 245 for shade 4.
Ramp MakeRamp(Rgb dark, Rgb mid, Rgb light) {
  Rgb white{255, 255, 255};
  return Ramp{{dark * 0.6f, dark, mid, light, Mix(light, white, 0.45f)}};
}

namespace pal {
const Rgb Outline{20, 16, 26};
// Initialisers at namespace scope in other files must not read these ramps, as the order of
// initialisation between files is not fixed.
const Ramp Green = MakeRamp({22, 84, 40}, {48, 150, 58}, {120, 208, 88});
const Ramp Red = MakeRamp({110, 22, 26}, {184, 44, 40}, {236, 104, 76});
const Ramp Steel = MakeRamp({62, 68, 84}, {116, 124, 142}, {178, 186, 200});
const Ramp DarkSteel = MakeRamp({34, 36, 46}, {64, 68, 82}, {108, 114, 130});
const Ramp Gold = MakeRamp({140, 88, 20}, {220, 168, 40}, {255, 226, 110});
const Ramp Brass = MakeRamp({120, 84, 30}, {188, 144, 60}, {232, 200, 120});
const Ramp Wood = MakeRamp({78, 44, 22}, {128, 76, 38}, {172, 114, 62});
const Ramp Leather = MakeRamp({44, 30, 24}, {76, 54, 40}, {112, 84, 62});
const Ramp Olive = MakeRamp({54, 62, 30}, {92, 104, 50}, {140, 152, 84});
const Ramp Cyan = MakeRamp({20, 92, 128}, {40, 170, 220}, {140, 230, 255});
const Ramp Blue = MakeRamp({26, 40, 120}, {50, 84, 200}, {110, 150, 250});
const Ramp Violet = MakeRamp({70, 30, 110}, {128, 60, 180}, {190, 130, 235});
const Ramp Flesh = MakeRamp({128, 62, 50}, {196, 112, 88}, {236, 170, 136});
const Ramp Bone = MakeRamp({140, 126, 100}, {204, 192, 164}, {240, 234, 214});
const Ramp Blood = MakeRamp({80, 6, 10}, {150, 16, 20}, {210, 50, 44});
const Ramp Orange = MakeRamp({150, 60, 10}, {230, 120, 20}, {255, 196, 80});
const Ramp Cloth = MakeRamp({40, 44, 56}, {70, 76, 92}, {104, 112, 130});
const Ramp& Team(int colourRow) {
  // Built on the first call and never changed afterwards, so the references handed out stay valid.
  static const std::vector<Ramp> suits = [] {
    std::vector<Ramp> r;
    for (const SuitColour& c : Suits) {
      const Rgb mid{float(c.R), float(c.G), float(c.B)};
      r.push_back(MakeRamp(mid * 0.45f, mid, Mix(mid, Rgb{255, 255, 255}, 0.4f)));
    }
    return r;
  }();
  // The index is not checked against the vector, so Suits needs at least ColourRows - TeamRows
  // entries. Any other row except 0, negative ones included, falls through to Red.
  if (colourRow >= TeamRows && colourRow < ColourRows) return suits[static_cast<size_t>(colourRow - TeamRows)];
  return colourRow == 0 ? Green : Red;
}
}  // namespace pal

// A pattern size of 0 means the picture is a single frame in that direction. Division drops a
// partial frame: a width of 100 with patterns of 30 counts 3.
int FrameCount(const CatalogueEntry& e) {
  int fw = e.PatternWidth ? e.PatternWidth : e.Width;
  int fh = e.PatternHeight ? e.PatternHeight : e.Height;
  return (e.Width / fw) * (e.Height / fh);
}

// Frames run left to right, then down: with 4 columns, frame 5 is column 1 of row 1. The caller
// keeps n below FrameCount, as nothing here checks it.
Canvas FrameOf(const CatalogueEntry& e, Surface& pic, int n) {
  int fw = e.PatternWidth ? e.PatternWidth : e.Width;
  int fh = e.PatternHeight ? e.PatternHeight : e.Height;
  // At least one column, or a pattern wider than the sheet would make the modulo below divide by
  // zero.
  int cols = std::max(1, e.Width / fw);
  return Canvas{&pic, (n % cols) * fw, (n / cols) * fh, fw, fh};
}

Canvas Whole(Surface& pic) { return Canvas{&pic, 0, 0, pic.Width(), pic.Height()}; }

void Fill(const Canvas& c, uint16_t colour) { Box(c, 0, 0, c.W, c.H, colour); }

void Box(const Canvas& c, int x, int y, int w, int h, uint16_t colour) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) c.Set(xx, yy, colour);
}

void Border(const Canvas& c, int x, int y, int w, int h, uint16_t colour) {
  for (int i = 0; i < w; ++i) c.Set(x + i, y, colour), c.Set(x + i, y + h - 1, colour);
  for (int i = 0; i < h; ++i) c.Set(x, y + i, colour), c.Set(x + w - 1, y + i, colour);
}

// Bresenham's line, with dy kept negative so one error term serves every direction. Both end
// points are drawn, and equal end points give one pixel.
void Line(const Canvas& c, int x0, int y0, int x1, int y1, uint16_t colour) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    c.Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    // Both tests must use the error from before either step; when both pass, the pen moves
    // diagonally.
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void ThickLine(const Canvas& c, float x0, float y0, float x1, float y1, int size, uint16_t colour) {
  float len = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
  // Two samples per pixel of the longer axis leave no gaps, and the minimum of 1 keeps t from
  // dividing by zero when the ends coincide.
  int steps = std::max(1, static_cast<int>(std::ceil(len * 2)));
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    int px = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
    int py = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
    // The path point is the brush's top left corner, so a thick line extends right and down from
    // its path.
    Box(c, px, py, size, size, colour);
  }
}

void Disc(const Canvas& c, float cx, float cy, float r, uint16_t colour) {
  for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
    for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
      // Distance is measured from the pixel's centre, so a whole-number cx lies on the border
      // between two columns.
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) c.Set(x, y, colour);
    }
}

void Ring(const Canvas& c, float cx, float cy, float r0, float r1, uint16_t colour) {
  for (int y = static_cast<int>(cy - r1 - 1); y <= cy + r1 + 1; ++y)
    for (int x = static_cast<int>(cx - r1 - 1); x <= cx + r1 + 1; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = dx * dx + dy * dy;
      if (d <= r1 * r1 && d >= r0 * r0) c.Set(x, y, colour);
    }
}

void Ball(const Canvas& c, float cx, float cy, float r, const Ramp& ramp) {
  for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
    for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
      float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r, d = dx * dx + dy * dy;
      // This also keeps the square root below from getting a negative argument.
      if (d > 1) continue;
      float nz = std::sqrt(1 - d);
      // Light from the upper left, towards the viewer.
      float lit = -0.5f * dx - 0.6f * dy + 0.62f * nz;
      // The middle of the ball has lit = 0.62, hence level 0.665 and shade 3; the side facing away
      // falls to the darkest shades.
      c.Set(x, y, ramp.At(0.2f + 0.75f * lit));
    }
  if (r >= 2.5f) c.Set(static_cast<int>(cx - r * 0.4f), static_cast<int>(cy - r * 0.45f), ramp[4]);
}

void Bevel(const Canvas& c, int x, int y, int w, int h, const Ramp& ramp, bool inset) {
  Box(c, x, y, w, h, ramp[2]);
  uint16_t lit = inset ? ramp[1] : ramp[3], dark = inset ? ramp[3] : ramp[1];
  for (int i = 0; i < w; ++i) c.Set(x + i, y, lit), c.Set(x + i, y + h - 1, dark);
  // Drawn after the rows, so the sides own the shared corners: bottom left takes the lit colour,
  // top right the dark one.
  for (int i = 0; i < h; ++i) c.Set(x, y + i, lit), c.Set(x + w - 1, y + i, dark);
  if (!inset && w > 2 && h > 2) c.Set(x, y, ramp[4]);
}

void Bar(const Canvas& c, int x, int y, int w, int h, const Ramp& ramp) {
  for (int yy = 0; yy < h; ++yy) {
    float t = h == 1 ? 0.6f : static_cast<float>(yy) / (h - 1);
    // Brightest a third of the way down, like a tube lit from above.
    float lvl = t < 0.3f ? 0.75f + t * 0.8f : 1.0f - (t - 0.3f) * 1.25f;
    // With two rows t is just 0 and 1, and the curve would drop the lower one to 0.125; these
    // levels give shades 3 and 2.
    if (h == 2) lvl = yy == 0 ? 0.85f : 0.4f;
    for (int xx = 0; xx < w; ++xx) c.Set(x + xx, y + yy, ramp.At(lvl));
  }
}

void Plate(const Canvas& c, int x, int y, int w, int h, int radius, const Ramp& ramp, bool inset) {
  auto inside = [&](int xx, int yy) {
    // Moves the point to the nearest corner centre; along the straight sides one difference is 0.
    // With radius 2 the limit is 5, so the corner pixel (2, 2 away, sum 8) is cut and its
    // neighbour (1, 2, sum 5) stays.
    int cx = xx < x + radius ? x + radius : (xx > x + w - 1 - radius ? x + w - 1 - radius : xx);
    int cy = yy < y + radius ? y + radius : (yy > y + h - 1 - radius ? y + h - 1 - radius : yy);
    int dx = xx - cx, dy = yy - cy;
    return dx * dx + dy * dy <= radius * radius + radius / 2;
  };
  uint16_t rim = Ink(pal::Outline);
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) {
      if (!inside(xx, yy)) continue;
      bool edge = !inside(xx - 1, yy) || !inside(xx + 1, yy) || !inside(xx, yy - 1) || !inside(xx, yy + 1);
      if (edge) {
        c.Set(xx, yy, rim);
        continue;
      }
      // The rim is already handled, so looking two pixels away finds the ring just inside it.
      // Where both tests hold, top wins.
      bool top = !inside(xx, yy - 2) || !inside(xx - 2, yy);
      bool bottom = !inside(xx, yy + 2) || !inside(xx + 2, yy);
      float t = static_cast<float>(yy - y) / std::max(1, h - 1);
      int shade = t < 0.5f ? 3 : 2;
      if (top) shade = inset ? 1 : 4;
      else if (bottom) shade = inset ? 3 : 1;
      c.Set(xx, yy, ramp[shade]);
    }
}

void Outline(const Canvas& c, uint16_t colour, bool diagonal) {
  // The ink is recorded before anything is drawn; testing the live canvas would let new outline
  // pixels count as ink and spread.
  std::vector<uint8_t> ink(static_cast<size_t>(c.W) * c.H);
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) ink[static_cast<size_t>(y) * c.W + x] = c.Inked(x, y);
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < c.W && y < c.H && ink[static_cast<size_t>(y) * c.W + x]; };
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      if (at(x, y)) continue;
      bool near = at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1);
      if (diagonal) near = near || at(x - 1, y - 1) || at(x + 1, y - 1) || at(x - 1, y + 1) || at(x + 1, y + 1);
      if (near) c.Set(x, y, colour);
    }
}

void MirrorInto(const Canvas& dst, const Canvas& src, int axis) {
  for (int y = 0; y < dst.H; ++y)
    for (int x = 0; x < dst.W; ++x) {
      // An axis of W - 1 flips a frame in place of itself, 0 to 15 in one 16 wide. Source and
      // destination must not overlap, or pixels already written are read back.
      uint16_t p = src.Get(axis - x, y);
      if (p) dst.Set(x, y, p);
    }
}

void CopyInto(const Canvas& dst, const Canvas& src, int dx, int dy) {
  for (int y = 0; y < src.H; ++y)
    for (int x = 0; x < src.W; ++x) {
      uint16_t p = src.Get(x, y);
      if (p) dst.Set(x + dx, y + dy, p);
    }
}

void ShrinkInto(const Canvas& dst, int x, int y, int w, int h, const Canvas& src) {
  float sx = static_cast<float>(src.W) / w, sy = static_cast<float>(src.H) / h;
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      float r = 0, g = 0, b = 0, n = 0, total = 0;
      // Each source box is rounded outward, so neighbours can share pixels: 10 columns into 4
      // gives 0 to 2, then 2 to 4. w and h must not be 0.
      for (int v = static_cast<int>(yy * sy); v < std::ceil((yy + 1) * sy); ++v)
        for (int u = static_cast<int>(xx * sx); u < std::ceil((xx + 1) * sx); ++u) {
          total += 1;
          uint16_t p = src.Get(u, v);
          if (!p) continue;
          Rgb q = ToRgb(p);
          r += q.R, g += q.G, b += q.B, n += 1;
        }
      // At least half the box must be inked, 5 of 9 for instance. The average covers inked pixels
      // alone, so empty ones do not darken edges.
      if (n > 0 && n * 2 >= total) dst.Set(x + xx, y + yy, Ink(Rgb{r / n, g / n, b / n}));
    }
}

void Tint(const Canvas& c, float k, Rgb toward, float amount) {
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      uint16_t p = c.Get(x, y);
      if (p) c.Set(x, y, Ink(Mix(ToRgb(p) * k, toward, amount)));
    }
}

float Hash(int x, int y, int seed) {
  // Unsigned arithmetic makes the overflow wrap predictably, negative coordinates included.
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits fit a float exactly, and both 0 and 1 can occur.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float SmoothNoise(float x, float y, int seed) {
  // Floor, not truncation, keeps the fractions within 0 to 1 for negative coordinates.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  // Eases the fraction so the slope is 0 at lattice points and no creases show: 0.25 becomes about
  // 0.156.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

float Fbm(float x, float y, int seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += SmoothNoise(x, y, seed + i * 31) * amp;
    norm += amp;
    x *= 2.03f, y *= 2.03f, amp *= 0.5f;
  }
  // Dividing by the summed weights, 0.75 for two octaves, keeps the range 0 to 1; octaves must be
  // at least 1.
  return sum / norm;
}

int PixelText(const Canvas& c, int x, int y, const char* text, uint16_t colour, int scale) {
  for (const char* p = text; *p; ++p) {
    const uint8_t* rows = PixelGlyph(static_cast<unsigned char>(*p));
    // Bit 0x10 is the leftmost column of a glyph row.
    for (int r = 0; r < PixelFontHeight; ++r)
      for (int b = 0; b < PixelFontWidth; ++b)
        if (rows[r] & (0x10 >> b)) Box(c, x + b * scale, y + r * scale, scale, scale, colour);
    x += (PixelFontWidth + 1) * scale;
  }
  return x;
}

int PixelTextWidth(const char* text, int scale) {
  int n = static_cast<int>(std::strlen(text));
  // Leaves out the gap after the last glyph, which PixelText's returned pen includes.
  return n ? (n * (PixelFontWidth + 1) - 1) * scale : 0;
}

void Stamp(const Canvas& c, int x, int y, std::initializer_list<const char*> rows, std::initializer_list<PixelKey> keys) {
  int row = 0;
  for (const char* r : rows) {
    for (int col = 0; r[col]; ++col)
      for (const PixelKey& k : keys)
        if (k.Ch == r[col]) {
          c.Set(x + col, y + row, k.Colour);
          // The first matching key wins if a character is listed twice.
          break;
        }
    ++row;
  }
}

}  // namespace art
