// The menu lettering: a bold stroke font drawn with a square pen, and the two glyph sheets made
// from it (capitals, and small letters with digits and signs), each in three looks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "assets/art_draw.h"

namespace art {
namespace {

// Pen paths on a pixel grid: capitals stand on rows 0..9, small letters have their body on rows
// 3..9 and descend to row 12. Strokes are separated by '|'; a lone point is a dot; a leading
// '~' asks for a pen half as wide, for the one sign too busy for the bold pen.
struct Glyph {
  char Ch;
  const char* Path;
};
const Glyph Glyphs[] = {
    {'A', "0,9 0,2 2,0 5,0 7,2 7,9 | 0,5 7,5"},
    {'B', "0,9 0,0 5,0 6,1 6,3 5,4 0,4 | 5,4 7,6 7,8 6,9 0,9"},
    {'C', "7,1 6,0 1,0 0,1 0,8 1,9 6,9 7,8"},
    {'D', "0,0 0,9 5,9 7,7 7,2 5,0 0,0"},
    {'E', "7,0 0,0 0,9 7,9 | 0,4 5,4"},
    {'F', "7,0 0,0 0,9 | 0,4 5,4"},
    {'G', "7,1 6,0 1,0 0,1 0,8 1,9 6,9 7,8 7,5 4,5"},
    {'H', "0,0 0,9 | 7,0 7,9 | 0,4 7,4"},
    {'I', "1,0 5,0 | 3,0 3,9 | 1,9 5,9"},
    {'J', "2,0 7,0 | 6,0 6,8 5,9 1,9 0,8 0,6"},
    {'K', "0,0 0,9 | 7,0 3,4 0,4 | 3,4 7,9"},
    {'L', "0,0 0,9 7,9"},
    {'M', "0,9 0,0 4,4 8,0 8,9"},
    {'N', "0,9 0,0 7,9 7,0"},
    {'O', "1,0 6,0 7,1 7,8 6,9 1,9 0,8 0,1 1,0"},
    {'P', "0,9 0,0 6,0 7,1 7,4 6,5 0,5"},
    {'Q', "1,0 6,0 7,1 7,7 5,9 1,9 0,8 0,1 1,0 | 4,6 7,9"},
    {'R', "0,9 0,0 6,0 7,1 7,4 6,5 0,5 | 3,5 7,9"},
    {'S', "7,1 6,0 1,0 0,1 0,3 1,4 6,5 7,6 7,8 6,9 1,9 0,8"},
    {'T', "0,0 8,0 | 4,0 4,9"},
    {'U', "0,0 0,8 1,9 6,9 7,8 7,0"},
    {'V', "0,0 0,3 3,9 4,9 7,3 7,0"},
    {'W', "0,0 0,9 4,5 8,9 8,0"},
    {'X', "0,0 0,1 7,8 7,9 | 7,0 7,1 0,8 0,9"},
    {'Y', "0,0 0,2 3,5 5,5 8,2 8,0 | 4,5 4,9"},
    {'Z', "0,0 7,0 7,1 0,8 0,9 7,9"},
    {'a', "1,3 5,3 5,9 1,9 0,8 0,7 1,6 5,6"},
    {'b', "0,0 0,9 4,9 5,8 5,4 4,3 0,3"},
    {'c', "5,3 1,3 0,4 0,8 1,9 5,9"},
    {'d', "5,0 5,9 1,9 0,8 0,4 1,3 5,3"},
    {'e', "0,6 5,6 5,4 4,3 1,3 0,4 0,8 1,9 5,9"},
    {'f', "5,0 3,0 2,1 2,9 | 0,3 5,3"},
    {'g', "5,3 5,11 4,12 0,12 | 5,3 1,3 0,4 0,7 1,8 5,8"},
    {'h', "0,0 0,9 | 0,3 4,3 5,4 5,9"},
    {'i', "3,3 3,9 | 3,0"},
    {'j', "4,3 4,11 3,12 0,12 | 4,0"},
    {'k', "0,0 0,9 | 5,3 2,6 0,6 | 2,6 5,9"},
    {'l', "1,0 3,0 3,8 4,9 5,9"},
    {'m', "0,9 0,3 5,3 6,4 6,9 | 3,3 3,9"},
    {'n', "0,9 0,3 4,3 5,4 5,9"},
    {'o', "1,3 4,3 5,4 5,8 4,9 1,9 0,8 0,4 1,3"},
    {'p', "0,12 0,3 4,3 5,4 5,8 4,9 0,9"},
    {'q', "5,12 5,3 1,3 0,4 0,8 1,9 5,9"},
    {'r', "0,9 0,3 | 0,5 2,3 5,3"},
    {'s', "5,3 1,3 0,4 0,5 1,6 4,6 5,7 5,8 4,9 0,9"},
    {'t', "2,0 2,8 3,9 5,9 | 0,3 5,3"},
    {'u', "0,3 0,8 1,9 5,9 5,3"},
    {'v', "0,3 0,5 2,9 3,9 5,5 5,3"},
    {'w', "0,3 0,9 3,6 6,9 6,3"},
    {'x', "0,3 5,9 | 5,3 0,9"},
    {'y', "0,3 0,7 1,8 5,8 | 5,3 5,11 4,12 0,12"},
    {'z', "0,3 5,3 0,9 5,9"},
    {'0', "1,0 4,0 5,1 5,8 4,9 1,9 0,8 0,1 1,0"},
    {'1', "0,2 2,0 2,9 | 0,9 4,9"},
    {'2', "0,1 1,0 4,0 5,1 5,3 0,8 0,9 5,9"},
    {'3', "0,0 5,0 2,4 4,4 5,5 5,8 4,9 1,9 0,8"},
    {'4', "4,9 4,0 0,6 5,6"},
    {'5', "5,0 0,0 0,4 4,4 5,5 5,8 4,9 0,9"},
    {'6', "4,0 2,0 0,2 0,8 1,9 4,9 5,8 5,5 4,4 0,4"},
    {'7', "0,0 5,0 5,1 2,9"},
    {'8', "1,0 4,0 5,1 5,3 4,4 1,4 0,3 0,1 1,0 | 1,4 0,5 0,8 1,9 4,9 5,8 5,5 4,4"},
    {'9', "5,4 1,4 0,3 0,1 1,0 4,0 5,1 5,7 3,9 0,9"},
    {'_', "0,11 5,11"},
    {'!', "2,0 2,6 | 2,9"},
    {'?', "0,1 1,0 4,0 5,1 5,3 2,6 | 2,9"},
    {'@', "~5,7 5,4 4,3 3,3 2,4 2,6 3,7 6,7 7,6 7,2 6,1 2,1 1,2 0,3 0,8 1,9 2,10 6,10"},
    {'-', "1,5 5,5"},
    {'.', "2,9"},
    {':', "2,3 | 2,8"},
};

// Xs and Ys run in parallel: the same index in both makes one pen point, so they must grow
// together, as Parse does.
struct Stroke {
  std::vector<int> Xs, Ys;
};

const Glyph* FindGlyph(char ch) {
  for (const Glyph& g : Glyphs)
    if (g.Ch == ch) return &g;
  return nullptr;
}

// Splits a path into strokes of grid points: "0,9 0,2 | 0,5 7,5" gives two strokes of two points
// each. It does not know the '~' mark and would read it as a coordinate, so callers step past it
// first.
std::vector<Stroke> Parse(const char* path) {
  // Starting with one empty stroke gives back() something to fill before the first '|' is met.
  std::vector<Stroke> out(1);
  const char* p = path;
  while (*p) {
    if (*p == '|') {
      out.emplace_back();
      ++p;
    } else if (*p == ' ') {
      ++p;
    } else {
      char* end = nullptr;
      int x = static_cast<int>(std::strtol(p, &end, 10));
      // The +1 steps over the comma between the two numbers of a point.
      int y = static_cast<int>(std::strtol(end + 1, &end, 10));
      out.back().Xs.push_back(x);
      out.back().Ys.push_back(y);
      p = end;
    }
  }
  return out;
}

int GlyphRight(const Glyph* g) {
  int right = 0;
  for (const Stroke& s : Parse(g->Path[0] == '~' ? g->Path + 1 : g->Path))
    for (int x : s.Xs) right = std::max(right, x);
  return right;
}

int GlyphLeft(const Glyph* g) {
  // Starts beyond any column the table uses, so the first point replaces it.
  int left = 99;
  for (const Stroke& s : Parse(g->Path[0] == '~' ? g->Path + 1 : g->Path))
    for (int x : s.Xs) left = std::min(left, x);
  return left;
}

// Running text sets glyphs by their ink, so a narrow "i" takes little room.
int Advance(const Glyph* g, const StrokeStyle& st) {
  // Ink width plus a gap of two grid units. At scale 1 with a brush of 2, "i" takes 0 + 2 + 2 = 4
  // pixels and "m" takes 6 + 2 + 2 = 10.
  return int(std::round((GlyphRight(g) - GlyphLeft(g)) * st.Scale)) + st.Brush + int(std::round(2 * st.Scale));
}

}  // namespace

// Draws one glyph in two passes, first the pen into a mask and then colour from the mask, because
// the edge can only be found once all strokes are down. Here x is where grid column 0 falls, not
// where the ink begins; StrokeText corrects for that. The return value is the distance to the next
// glyph.
int StrokeChar(const Canvas& c, int x, int y, char ch, const StrokeStyle& st) {
  const Glyph* g = FindGlyph(ch);
  float s = st.Scale;
  // A space has no table entry and only moves the pen; any other unknown character draws nothing
  // and takes no room.
  if (!g) return ch == ' ' ? int(6 * s) : 0;
  const char* path = g->Path;
  int brush = st.Brush;
  if (*path == '~') ++path, brush = std::max(1, brush / 2);
  // Ink the pen paths into a mask with room for the edge all round.
  const int pad = 2, w = int(10 * s) + brush + 2 * pad, h = int(13 * s) + brush + 2 * pad;
  // At scale 1 with a brush of 2 the mask is 16 by 19, which holds the grid, the pen's width and
  // the padding on both sides.
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
  auto at = [&](int xx, int yy) -> uint8_t& { return mask[static_cast<size_t>(yy) * w + xx]; };
  for (const Stroke& k : Parse(path)) {
    size_t n = k.Xs.size();
    for (size_t i = 0; i < n; ++i) {
      // A lone point is paired with itself so that it still stamps one dot; in longer strokes the
      // last point has no partner and ends the loop.
      size_t j = n == 1 ? i : i + 1;
      if (j >= n) break;
      float x0 = std::round(k.Xs[i] * s), y0 = std::round(k.Ys[i] * s);
      float x1 = std::round(k.Xs[j] * s), y1 = std::round(k.Ys[j] * s);
      // Two steps for each pixel of the longer axis leave no holes in a slanted line: 4 across and
      // 4 down gives 8 steps.
      int steps = std::max(1, 2 * std::max(std::abs(int(x1 - x0)), std::abs(int(y1 - y0))));
      for (int t = 0; t <= steps; ++t) {
        int px = pad + int(x0 + (x1 - x0) * t / steps + 0.5f);
        int py = pad + int(y0 + (y1 - y0) * t / steps + 0.5f);
        // The square pen extends right and down from the path, which is why widths elsewhere add
        // the brush to the rightmost column.
        for (int v = 0; v < brush; ++v)
          for (int u = 0; u < brush; ++u)
            if (px + u < w && py + v < h) at(px + u, py + v) = 1;
      }
    }
  }
  // Shading runs over the height of a capital, not of each glyph, so letters side by side darken
  // at the same rows. Descenders go a little past 1 and come out darker still.
  const float capRows = 9.0f * s + brush;
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      int dx = x + xx - pad, dy = y + yy - pad;
      if (at(xx, yy)) {
        float t = (yy - pad) / capRows;
        // Ink with nothing above it takes the brightest level, which lights crossbars as well as
        // the tops of letters.
        bool top = yy > 0 && !at(xx, yy - 1);
        float lvl = top ? 1.0f : 0.85f - 0.6f * t;
        c.Set(dx, dy, st.Fill.At(lvl));
        continue;
      }
      // A blank pixel touching ink on any side or corner becomes edge, so the outline lies one
      // pixel outside the letter and callers must leave room for it.
      bool near = false;
      for (int v = -1; v <= 1 && !near; ++v)
        for (int u = -1; u <= 1; ++u) {
          int ax = xx + u, ay = yy + v;
          if (ax >= 0 && ay >= 0 && ax < w && ay < h && at(ax, ay)) {
            near = true;
            break;
          }
        }
      if (near) c.Set(dx, dy, st.Edge);
    }
  return Advance(g, st);
}

int StrokeText(const Canvas& c, int x, int y, const char* text, const StrokeStyle& st) {
  for (const char* p = text; *p; ++p) {
    const Glyph* g = FindGlyph(*p);
    // Shifts the glyph left by its empty columns so its ink starts at x: at scale 2, "i" begins in
    // column 3 and moves 6 pixels.
    int bearing = g ? int(std::round(GlyphLeft(g) * st.Scale)) : 0;
    x += StrokeChar(c, x - bearing, y, *p, st);
  }
  return x;
}

// Must add up the same advances as StrokeText, or centred captions drift. At scale 2 with a brush
// of 4, "Play" is 22 + 16 + 18 + 18 = 74, less the final gap of 4, so 70.
int StrokeTextWidth(const char* text, const StrokeStyle& st) {
  int w = 0;
  for (const char* p = text; *p; ++p) {
    const Glyph* g = FindGlyph(*p);
    if (g) w += Advance(g, st);
    else if (*p == ' ') w += int(6 * st.Scale);
  }
  return w > 0 ? w - int(std::round(2 * st.Scale)) : 0;
}

namespace {

// The three looks of bitmap text: plain silver, highlighted gold, and the warm red of titles
// and pressed buttons.
StrokeStyle TextLook(int style) {
  static const Ramp Silver = MakeRamp({96, 104, 128}, {176, 184, 204}, {226, 232, 244});
  static const Ramp Fire = MakeRamp({150, 30, 20}, {224, 84, 36}, {255, 170, 90});
  StrokeStyle st;
  st.Brush = 2;
  st.Scale = 1;
  switch (style) {
    case 0: st.Fill = Silver, st.Edge = Ink(pal::Outline); break;
    case 1: st.Fill = pal::Gold, st.Edge = Ink(56, 28, 8); break;
    default: st.Fill = Fire, st.Edge = Ink(40, 6, 10); break;
  }
  return st;
}

void PaintGlyphSheet(const CatalogueEntry& e, Surface& pic, int sheet) {
  // The position in this string is the frame number within a look, so reordering or adding
  // characters moves the frames. Sheet 1 has 27 per look, putting the gold Q at frame 27.
  const char* order = sheet == 1 ? "QWERTYUIOPASDFGHJKLZXCVBNM " : "qwertyuiopasdfghjklzxcvbnm0123456789_!?@";
  int perRow = static_cast<int>(std::strlen(order));
  for (int style = 0; style < 3; ++style) {
    StrokeStyle st = TextLook(style);
    for (int i = 0; i < perRow; ++i) {
      Canvas c = FrameOf(e, pic, i + perRow * style);
      // Centre the glyph in its frame; capitals and small letters share a baseline.
      const Glyph* g = FindGlyph(order[i]);
      // The space on sheet 1 keeps its frame but is left unpainted.
      if (!g) continue;
      // Measured from grid column 0, since that is the point StrokeChar places at left.
      int inkWidth = GlyphRight(g) + st.Brush;
      int left = (c.W - inkWidth) / 2;
      // Narrow signs of the second sheet stay near the left side instead of floating in the
      // middle.
      if (sheet == 2) left = std::min(left, 2);
      // Starting at row 1 leaves row 0 for the outline above the tallest glyphs.
      StrokeChar(c, left, 1, order[i], st);
    }
  }
}

const Painter Items[] = {
    {"font1", PaintGlyphSheet, 1},
    {"font2", PaintGlyphSheet, 2},
};

}  // namespace

const PainterList FontArt = {Items, static_cast<int>(std::size(Items))};

}  // namespace art
