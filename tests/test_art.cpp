#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "actors/weapon_tables.h"
#include "assets/catalogue.h"
#include "assets/suits.h"
#include "built_library.h"
#include "platform/pixelfont.h"

namespace {

const SpriteEntry& Entry(int catalogueIndex) { return BuiltLibrary().Item(catalogueIndex); }

const SpriteEntry& Named(const char* name) {
  const SpriteLibrary& lib = BuiltLibrary();
  return lib.Item(lib.IndexOf(name));
}

struct Frame {
  const SpriteEntry* E;
  Rect R;
  uint16_t At(int x, int y) const { return E->Picture.GetPixel(R.X + x, R.Y + y); }
  int Inked() const {
    int n = 0;
    for (int y = 0; y < R.H; ++y)
      for (int x = 0; x < R.W; ++x) n += At(x, y) != 0;
    return n;
  }
  std::vector<bool> Mask() const {
    std::vector<bool> m;
    for (int y = 0; y < R.H; ++y)
      for (int x = 0; x < R.W; ++x) m.push_back(At(x, y) != 0);
    return m;
  }
  std::vector<uint16_t> Pixels() const {
    std::vector<uint16_t> p;
    for (int y = 0; y < R.H; ++y)
      for (int x = 0; x < R.W; ++x) p.push_back(At(x, y));
    return p;
  }
  // Mean brightness of one row (or column) of the frame.
  double Row(int y) const {
    double s = 0;
    for (int x = 0; x < R.W; ++x) s += R565(At(x, y)) + G565(At(x, y)) + B565(At(x, y));
    return s / R.W;
  }
  double Column(int x) const {
    double s = 0;
    for (int y = 0; y < R.H; ++y) s += R565(At(x, y)) + G565(At(x, y)) + B565(At(x, y));
    return s / R.H;
  }
};

Frame FrameOf(const SpriteEntry& e, int n) { return Frame{&e, e.FrameRect(n)}; }

// Which of green and red dominates the inked pixels of a frame.
int GreenMinusRed(const Frame& f) {
  int s = 0;
  for (int y = 0; y < f.R.H; ++y)
    for (int x = 0; x < f.R.W; ++x) s += G565(f.At(x, y)) - R565(f.At(x, y));
  return s;
}

bool IsSpaceGlyph(const std::string& name, int frame) { return name == "font1" && frame % 27 == 26; }

}  // namespace

TEST(Art, EveryFrameOfEveryPictureIsPainted) {
  for (int i = 0; i < CatalogueSize; ++i) {
    const SpriteEntry& e = Entry(i);
    const CatalogueEntry& c = Catalogue[i];
    ASSERT_EQ(e.Picture.Width(), c.Width) << c.Name;
    for (int n = 0; n < e.FrameCount(); ++n) {
      Frame f = FrameOf(e, n);
      int area = f.R.W * f.R.H, inked = f.Inked();
      int magenta = 0;
      for (uint16_t p : f.Pixels()) magenta += p == Rgb565(255, 0, 255);
      EXPECT_LT(magenta, area) << c.Name << " has no painter";
      if (std::strcmp(c.Name, "black") == 0) {
        EXPECT_EQ(inked, 0);
      } else if (IsSpaceGlyph(c.Name, n)) {
        EXPECT_EQ(inked, 0) << "the space glyph is blank";
      } else if (!c.Transparent) {
        EXPECT_EQ(inked, area) << c.Name << " frame " << n << " leaves holes in an opaque picture";
      } else {
        EXPECT_GT(inked, 0) << c.Name << " frame " << n << " is empty";
      }
    }
  }
}

// The fighter sheets hold a pose per frame; a limb reaching over the frame's left, right or top
// edge would be cut off in play (the feet stand on the bottom row).
TEST(Art, FigureFramesKeepClearOfTheirSides) {
  struct Sheet {
    const char* Name;
    bool Top;  // the standing body's helmet outline may touch the top row
  };
  for (Sheet s : {Sheet{"lllrrr", false}, Sheet{"kv_zakr", true}, Sheet{"kv_krut", true}, Sheet{"kv_ruka", false},
                  Sheet{"head", true}, Sheet{"quad", true}, Sheet{"god", true}}) {
    const SpriteEntry& e = Named(s.Name);
    for (int n = 0; n < e.FrameCount(); ++n) {
      Frame f = FrameOf(e, n);
      for (int y = 0; y < f.R.H; ++y) {
        EXPECT_EQ(f.At(0, y), 0) << s.Name << " frame " << n;
        EXPECT_EQ(f.At(f.R.W - 1, y), 0) << s.Name << " frame " << n;
      }
      for (int x = 0; x < f.R.W && s.Top; ++x) EXPECT_EQ(f.At(x, 0), 0) << s.Name << " frame " << n;
    }
  }
}

// Colour rows: the first row of frames is the green team, the second the red one.
TEST(Art, TeamSheetsPutGreenBeforeRed) {
  struct Sheet {
    const char* Name;
    int PerTeam;
  };
  for (Sheet s : {Sheet{"lllrrr", 12}, Sheet{"kv_zakr", 12}, Sheet{"kv_krut", 8}, Sheet{"kv_ruka", 1}, Sheet{"head", 1},
                  Sheet{"flags", 8}, Sheet{"altars", 8}, Sheet{"flag_nes", 2}}) {
    const SpriteEntry& e = Named(s.Name);
    for (int n = 0; n < s.PerTeam; ++n) {
      EXPECT_GT(GreenMinusRed(FrameOf(e, n)), 0) << s.Name << " frame " << n;
      EXPECT_LT(GreenMinusRed(FrameOf(e, n + s.PerTeam)), 0) << s.Name << " frame " << n + s.PerTeam;
    }
  }
}

// The suits of a free-for-all game: after the two team rows, each sheet holds one row per suit,
// the same poses as the green row pixel for pixel in shape, in the suit's own colour.
TEST(Art, SuitRowsRepeatThePosesInTheirOwnColour) {
  struct Sheet {
    const char* Name;
    int PerRow;
    bool Hue;  // the hands are too few pixels, mostly shadow, to tell a hue by
  };
  for (Sheet s : {Sheet{"lllrrr", 12, true}, Sheet{"kv_zakr", 12, true}, Sheet{"kv_krut", 8, true}, Sheet{"kv_ruka", 1, false}}) {
    const SpriteEntry& e = Named(s.Name);
    ASSERT_EQ(e.FrameCount(), s.PerRow * ColourRows) << s.Name;
    for (int k = 0; k < SuitCount; ++k) {
      const SuitColour c = Suits[k];
      for (int n = 0; n < s.PerRow; ++n) {
        Frame green = FrameOf(e, n), suit = FrameOf(e, (TeamRows + k) * s.PerRow + n);
        EXPECT_EQ(suit.Mask(), green.Mask()) << s.Name << " suit " << k << " frame " << n;
        if (!s.Hue) continue;
        // Where the suit differs from the green row (the cloth), the pixels nearest the suit's
        // colour outnumber those nearest the other suits'.
        std::vector<int> nearest(SuitCount, 0);
        const std::vector<uint16_t> greenPixels = green.Pixels(), suitPixels = suit.Pixels();
        for (size_t i = 0; i < suitPixels.size(); ++i) {
          const uint16_t p = suitPixels[i];
          if (!p || p == greenPixels[i]) continue;
          int best = 0;
          double bestD = 1e9;
          for (int j = 0; j < SuitCount; ++j) {
            // Compared by hue: the shades of one suit run from dark to light.
            const double r = R565(p), g = G565(p), b = B565(p), sum = r + g + b + 1;
            const double sr = Suits[j].R, sg = Suits[j].G, sb = Suits[j].B, ss = sr + sg + sb;
            const double d = std::abs(r / sum - sr / ss) + std::abs(g / sum - sg / ss) + std::abs(b / sum - sb / ss);
            if (d < bestD) bestD = d, best = j;
          }
          ++nearest[best];
        }
        EXPECT_EQ(std::max_element(nearest.begin(), nearest.end()) - nearest.begin(), k)
            << s.Name << " suit " << k << " (" << c.R << "," << c.G << "," << c.B << ") frame " << n;
      }
    }
  }
}

// Facing: each left-facing frame is its right-facing twin turned round, and the visor (the
// blue glass of the helmet) is on the side the fighter faces.
TEST(Art, FightersFaceTheWayTheirFrameSays) {
  struct Sheet {
    const char* Name;
    int Group;  // frames per facing
    int HeadRows;
  };
  for (Sheet s : {Sheet{"lllrrr", 3, 9}, Sheet{"kv_zakr", 6, 24}}) {
    const SpriteEntry& e = Named(s.Name);
    for (int row = 0; row < 2; ++row)
      for (int half = 0; half < 12 / (2 * s.Group); ++half)
        for (int k = 0; k < s.Group; ++k) {
          int base = 12 * row + half * 2 * s.Group;
          Frame left = FrameOf(e, base + k), right = FrameOf(e, base + s.Group + k);
          double visorX = 0, count = 0;
          for (int y = 0; y < s.HeadRows; ++y)
            for (int x = 0; x < right.R.W; ++x) {
              EXPECT_EQ(left.At(x, y) != 0, right.At(19 - x, y) != 0) << s.Name << " " << base + k;
              uint16_t p = right.At(x, y);
              if (p && B565(p) > R565(p) + 40 && B565(p) > G565(p) + 20) visorX += x, count += 1;
            }
          ASSERT_GT(count, 0) << s.Name << " frame " << base + s.Group + k << " shows no visor";
          EXPECT_GT(visorX / count, 10) << s.Name << " frame " << base + s.Group + k;
        }
  }
  // Weapons in the left hand are the right-hand pictures mirrored.
  for (int w = 0; w < WeaponCount; ++w) {
    const SpriteEntry &r = Named(("w" + std::to_string(w)).c_str()), &l = Named(("ww" + std::to_string(w)).c_str());
    Frame fr = FrameOf(r, 0), fl = FrameOf(l, 0);
    for (int y = 0; y < fr.R.H; ++y)
      for (int x = 0; x < fr.R.W; ++x) EXPECT_EQ(fr.At(x, y), fl.At(fr.R.W - 1 - x, y)) << "weapon " << w;
  }
}

// Tile sheets: the column is the edge code. An exposed top gets a lit lip, an exposed bottom a
// shadow, and all sixteen shapes of a variant differ.
TEST(Art, TileColumnsFollowTheEdgeCode) {
  for (const char* name : {"block1", "block2", "block3"}) {
    const SpriteEntry& e = Named(name);
    for (int variant = 0; variant < 8; ++variant) {
      std::set<std::vector<uint16_t>> shapes;
      for (int code = 0; code < 16; ++code) shapes.insert(FrameOf(e, variant * 16 + code).Pixels());
      EXPECT_EQ(shapes.size(), 16u) << name << " variant " << variant;
      Frame plain = FrameOf(e, variant * 16), top = FrameOf(e, variant * 16 + 2);
      Frame bottom = FrameOf(e, variant * 16 + 8), left = FrameOf(e, variant * 16 + 1);
      Frame right = FrameOf(e, variant * 16 + 4);
      EXPECT_GT(top.Row(0), plain.Row(0)) << name << " variant " << variant;
      EXPECT_LT(bottom.Row(9), plain.Row(9)) << name << " variant " << variant;
      EXPECT_GE(left.Column(0), plain.Column(0)) << name << " variant " << variant;
      EXPECT_LT(right.Column(9), plain.Column(9)) << name << " variant " << variant;
    }
  }
}

// Door cells: frame n (0..9) is open n rows from the bottom, 10 is open, 11..20 are closed.
// Columns 0 and 9 carry the door's tracks in every frame.
TEST(Art, DoorFramesOpenFromTheBottom) {
  const SpriteEntry& e = Named("doors");
  for (int n = 0; n <= 20; ++n) {
    Frame f = FrameOf(e, n);
    int openRows = n <= 9 ? n : n == 10 ? 10 : 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 1; x < 9; ++x) EXPECT_EQ(f.At(x, y) == 0, y >= 10 - openRows) << "frame " << n << " at " << x << "," << y;
  }
}

// Bitmap text: every glyph of both sheets has ink, the three rows are the same glyphs in three
// different looks, no two glyphs of a row are alike, and capitals stand on the small letters'
// baseline so mixed words line up.
TEST(Art, GlyphSheetsHoldThreeLooksOfDistinctGlyphs) {
  struct Sheet {
    const char* Name;
    const char* Order;
  };
  auto lowest = [](const Frame& f) {
    int last = -1;
    for (int y = 0; y < f.R.H; ++y)
      for (int x = 0; x < f.R.W; ++x)
        if (f.At(x, y)) last = y;
    return last;
  };
  int capitalBase = -1;
  for (Sheet s : {Sheet{"font1", "QWERTYUIOPASDFGHJKLZXCVBNM "}, Sheet{"font2", "qwertyuiopasdfghjklzxcvbnm0123456789_!?@"}}) {
    const SpriteEntry& e = Named(s.Name);
    int per = static_cast<int>(std::strlen(s.Order));
    ASSERT_EQ(e.FrameCount(), 3 * per);
    std::set<std::vector<bool>> masks;
    for (int i = 0; i < per; ++i) {
      if (s.Order[i] == ' ') continue;
      Frame plain = FrameOf(e, i), lit = FrameOf(e, i + per), title = FrameOf(e, i + 2 * per);
      EXPECT_EQ(plain.Mask(), lit.Mask()) << s.Name << " '" << s.Order[i] << "'";
      EXPECT_EQ(plain.Mask(), title.Mask()) << s.Name << " '" << s.Order[i] << "'";
      EXPECT_NE(plain.Pixels(), lit.Pixels());
      EXPECT_NE(lit.Pixels(), title.Pixels());
      masks.insert(plain.Mask());
      if (std::strchr("QWERTYUIOPASDFGHJKLZXCVBNM", s.Order[i])) {
        if (capitalBase < 0) capitalBase = lowest(plain);
        EXPECT_EQ(lowest(plain), capitalBase) << s.Order[i];
      } else if (std::strchr("acemnorsuvwxz", s.Order[i])) {
        EXPECT_EQ(lowest(plain), capitalBase) << s.Order[i];
      }
    }
    EXPECT_EQ(static_cast<int>(masks.size()), per - (s.Order[per - 1] == ' ' ? 1 : 0)) << s.Name;
  }
}

// Bursts swell and then fade: the air burst covers more ground in its first steps, and from its
// brightest step on every step is darker than the one before.
TEST(Art, BurstsGrowAndFade) {
  for (const char* prefix : {"e", "b"}) {
    int steps = prefix[0] == 'e' ? 6 : 7;
    std::vector<double> area, light;
    for (int k = 1; k <= steps; ++k) {
      Frame f = FrameOf(Named((prefix + std::to_string(k)).c_str()), 0);
      double sum = 0;
      for (uint16_t p : f.Pixels()) sum += R565(p) + G565(p) + B565(p);
      area.push_back(f.Inked());
      light.push_back(sum / std::max(1, f.Inked()));
    }
    EXPECT_LT(area[0], area[1]) << prefix;
    EXPECT_LT(area[1], area[2]) << prefix;
    for (int k = 2; k < steps; ++k) EXPECT_LT(light[k], light[k - 1]) << prefix << k + 1;
  }
}

TEST(Art, MenuButtonsShowThreeDifferentLooks) {
  const SpriteEntry& e = Named("buttons");
  ASSERT_EQ(e.FrameCount(), 15);
  for (int b = 0; b < 5; ++b) {
    std::set<std::vector<uint16_t>> looks;
    for (int s = 0; s < 3; ++s) looks.insert(FrameOf(e, 3 * b + s).Pixels());
    EXPECT_EQ(looks.size(), 3u) << "button " << b;
  }
  std::set<std::vector<bool>> digits;
  for (int d = 0; d < 10; ++d) digits.insert(FrameOf(Named(std::to_string(d).c_str()), 0).Mask());
  EXPECT_EQ(digits.size(), 10u);
}

TEST(PixelFont, PrintableCharactersHaveTheirOwnGlyphs) {
  std::set<std::vector<uint8_t>> seen;
  for (int c = 32; c <= 126; ++c) {
    const uint8_t* g = PixelGlyph(static_cast<unsigned char>(c));
    std::vector<uint8_t> rows(g, g + PixelFontHeight);
    int ink = 0;
    for (uint8_t r : rows) {
      EXPECT_EQ(r & ~0x1F, 0) << "glyph of " << c << " is wider than the font";
      ink += r != 0;
    }
    EXPECT_EQ(ink == 0, c == ' ') << c;
    seen.insert(rows);
  }
  EXPECT_EQ(seen.size(), 95u);
  // Everything else shares one box, unlike any printable glyph.
  for (int c : {0, 31, 127, 200, 255}) {
    EXPECT_EQ(PixelGlyph(static_cast<unsigned char>(c)), PixelGlyph(127));
    EXPECT_EQ(seen.count(std::vector<uint8_t>(PixelGlyph(127), PixelGlyph(127) + PixelFontHeight)), 0u);
  }
}
