// The turned, scaled and mixed draws are fast paths of one plain formula; they must give every
// pixel exactly as the plain formula does, over sprites, turns, sizes, opacities and clipping.
// A small draw about a whole pixel is kept and put down again elsewhere: every case below is
// drawn at several places, so the kept pixels are held against the formula too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "built_library.h"
#include "platform/sprites.h"

namespace {
uint16_t MixRef(uint16_t d, uint16_t s, int a) {
  int r = ((d >> 11) * (255 - a) + (s >> 11) * a) / 255;
  int g = (((d >> 5) & 63) * (255 - a) + ((s >> 5) & 63) * a) / 255;
  int b = ((d & 31) * (255 - a) + (s & 31) * a) / 255;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}
uint16_t AddRef(uint16_t d, uint16_t s, int a) {
  int r = std::min(31, (d >> 11) + (s >> 11) * a / 255);
  int g = std::min(63, ((d >> 5) & 63) + ((s >> 5) & 63) * a / 255);
  int b = std::min(31, (d & 31) + (s & 31) * a / 255);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// The draw as the game first had it, pixel by pixel: 'r' copy, 'a' mix, 'A' add.
void ReferenceTransform(Surface& dst, const SpriteEntry& e, int frame, double x, double y, int w, int h, double cx, double cy,
                        int angle, char blend, int alpha) {
  if (frame < 0 || frame >= e.FrameCount() || w <= 0 || h <= 0 || alpha <= 0) return;
  alpha = std::min(alpha, 255);
  Rect fr = e.FrameRect(frame);
  double t = (angle & 255) * (2.0 * M_PI / 256.0);
  double c = std::cos(t), s = std::sin(t);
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
  int bx0 = std::max(0, static_cast<int>(std::floor(x + minx)));
  int bx1 = std::min(dst.Width() - 1, static_cast<int>(std::ceil(x + maxx)));
  int by0 = std::max(0, static_cast<int>(std::floor(y + miny)));
  int by1 = std::min(dst.Height() - 1, static_cast<int>(std::ceil(y + maxy)));
  double sx = static_cast<double>(fr.W) / w, sy = static_cast<double>(fr.H) / h;
  for (int yy = by0; yy <= by1; ++yy) {
    uint16_t* d = dst.Row(yy);
    double dy = yy + 0.5 - y;
    for (int xx = bx0; xx <= bx1; ++xx) {
      double dx = xx + 0.5 - x;
      double ux = dx * c + dy * s + px, uy = -dx * s + dy * c + py;
      if (ux < 0 || uy < 0 || ux >= w || uy >= h) continue;
      int tx = std::min(fr.W - 1, static_cast<int>(ux * sx));
      int ty = std::min(fr.H - 1, static_cast<int>(uy * sy));
      uint16_t p = e.Picture.Row(fr.Y + ty)[fr.X + tx];
      if (e.Transparent && p == e.TransparentColor) continue;
      if (blend == 'r') d[xx] = p;
      else if (blend == 'a') d[xx] = MixRef(d[xx], p, alpha);
      else d[xx] = AddRef(d[xx], p, alpha);
    }
  }
}

void Noise(Surface& s, uint32_t seed) {
  for (uint16_t& p : s.Data()) p = static_cast<uint16_t>((seed = seed * 1664525u + 1013904223u) >> 16);
}

struct Case {
  const char* Sprite;
  int W, H;
  double Cx, Cy;
};
}  // namespace

TEST(SpritePixels, TurnedScaledAndMixedDrawsMatchThePlainFormula) {
  SpriteLibrary& lib = BuiltLibrary();
  // A keyed sprite with holes and a sheet of opaque frames from the game, and a picture of
  // our own whose every texel differs, so a texel taken one off shows.
  SpriteEntry own;
  own.Name = "ramp";
  own.PatternWidth = 13;
  own.PatternHeight = 7;
  own.Picture.Create(26, 14);
  Noise(own.Picture, 99);
  for (int i = 0; i < 26 * 14; i += 5) own.Picture.Data()[static_cast<size_t>(i)] = 0;
  // The same picture opaque, so that its black texels are drawn too.
  SpriteEntry opaque = own;
  opaque.Name = "opaque";
  opaque.Transparent = false;
  SpriteLibrary mine;
  mine.Add(std::move(own));
  mine.Add(std::move(opaque));
  const Case cases[] = {
      {"lll", 35, 35, 0.5, 0.5}, {"lll", 20, 20, 0.5, 0.5}, {"lllrrr", 20, 25, 0.5, 0.5},   {"lllrrr", 61, 13, 0.2, 0.9},
      {"w7", 30, 8, 0.5, 0.5},   {"w7", 3, 90, 0, 0},       {"ramp", 13, 7, 1, 1},          {"ramp", 140, 97, 0.37, 0.61},
      {"ramp", 1, 1, 0.5, 0.5},  {"k1", 10, 10, 0.5, 0.5},  {"lllrrr", 700, 500, 0.5, 0.5}, {"opaque", 21, 17, 0.3, 0.6},
      {"opaque", 40, 40, 1, 0},
  };
  const int angles[] = {0, 1, 7, 16, 31, 32, 63, 64, 65, 100, 128, 160, 192, 200, 255, 256 + 19, -3};
  const int alphas[] = {255, 1, 20, 25, 128, 254, 400};
  // Inside, across every edge, wholly off, and a non-whole centre as the stretched draws give.
  const double places[][2] = {{320, 240}, {2, 3}, {637.5, 478}, {-9, 240}, {320, -12}, {650, 500}, {100.5, 200.5}, {631, 100}};
  // A small screen keeps the table quick; the places and the biggest case clip on every side.
  Surface screens[2] = {Surface(200, 151), Surface(7, 6)};
  Noise(screens[0], 1);
  Noise(screens[1], 2);
  int checked = 0;
  // Drawn afresh every time, and with the small draws kept.
  for (bool keep : {false, true})
    for (const Case& k : cases) {
      lib.KeepsTurnedDraws = mine.KeepsTurnedDraws = keep;
      SpriteLibrary& from = std::string(k.Sprite) == "ramp" || std::string(k.Sprite) == "opaque" ? mine : lib;
      const SpriteEntry& e = from.Find(k.Sprite);
      for (int angle : angles)
        for (const auto& at : places)
          for (char blend : {'r', 'a', 'A'})
            for (int alpha : alphas) {
              if (blend == 'r' && alpha != 255) continue;
              const int frame = (angle & 255) % e.FrameCount();
              for (const Surface& screen : screens) {
                Surface want = screen, got = screen;
                const int x = static_cast<int>(at[0] * screen.Width() / 640), y = static_cast<int>(at[1] * screen.Width() / 640);
                ReferenceTransform(want, e, frame, x, y, k.W, k.H, k.Cx, k.Cy, angle, blend, alpha);
                if (blend == 'r') from.DrawRotate(got, k.Sprite, x, y, k.W, k.H, frame, k.Cx, k.Cy, angle);
                if (blend == 'a') from.DrawRotateAlpha(got, k.Sprite, x, y, k.W, k.H, frame, k.Cx, k.Cy, angle, alpha);
                if (blend == 'A') from.DrawRotateAdd(got, k.Sprite, x, y, k.W, k.H, frame, k.Cx, k.Cy, angle, alpha);
                ASSERT_EQ(got.Data(), want.Data())
                    << k.Sprite << " " << k.W << "x" << k.H << " angle " << angle << " at " << x << "," << y << " blend " << blend
                    << " alpha " << alpha << " on " << screen.Width() << (keep ? " kept" : "");
                ++checked;
              }
            }
      // The stretched draws centre on half pixels.
      for (const auto& at : places) {
        Surface want = screens[0], got = screens[0];
        const Rect r{static_cast<int>(at[0] * 200 / 640) - 7, static_cast<int>(at[1] * 200 / 640) - 4, k.W, k.H + 1};
        ReferenceTransform(want, e, 0, r.X + r.W / 2.0, r.Y + r.H / 2.0, r.W, r.H, 0.5, 0.5, 0, 'r', 255);
        ReferenceTransform(want, e, 0, r.X + r.W / 2.0, r.Y + r.H / 2.0, r.W, r.H, 0.5, 0.5, 0, 'a', 77);
        ReferenceTransform(want, e, 0, r.X + r.W / 2.0, r.Y + r.H / 2.0, r.W, r.H, 0.5, 0.5, 0, 'A', 190);
        from.StretchDraw(got, k.Sprite, r, 0);
        from.DrawAlpha(got, k.Sprite, r, 0, 77);
        from.DrawAdd(got, k.Sprite, r, 0, 190);
        ASSERT_EQ(got.Data(), want.Data()) << k.Sprite << " stretched at " << r.X << "," << r.Y << (keep ? " kept" : "");
      }
    }
  lib.KeepsTurnedDraws = true;
  EXPECT_GT(checked, 10000);
}

// A kept turned draw shows the picture as it is now: after the picture changes in place (and
// the library is told), in a copy of the library after the original's picture changes, and for
// two pictures drawn at every turn one after the other, whose kept draws share places.
TEST(SpritePixels, KeptTurnedDrawsFollowTheirPictureAndTheirLibrary) {
  auto picture = [](const char* name, uint32_t seed) {
    SpriteEntry e;
    e.Name = name;
    e.Picture.Create(12, 9);
    Noise(e.Picture, seed);
    for (size_t i = 0; i < e.Picture.Data().size(); i += 4) e.Picture.Data()[i] = 0;
    return e;
  };
  SpriteLibrary lib;
  lib.Add(picture("one", 5));
  lib.Add(picture("two", 6));
  auto check = [](SpriteLibrary& from, const char* name, int angle, const char* when) {
    Surface want(40, 40), got(40, 40);
    Noise(want, 11);
    Noise(got, 11);
    ReferenceTransform(want, from.Find(name), 0, 20, 20, 10, 10, 0.5, 0.5, angle, 'r', 255);
    from.DrawRotate(got, name, 20, 20, 10, 10, 0, 0.5, 0.5, angle);
    ASSERT_EQ(got.Data(), want.Data()) << name << " turned " << angle << " " << when;
  };
  for (int round = 0; round < 2; ++round)
    for (int angle = 0; angle < 256; ++angle) {
      check(lib, "one", angle, "first");
      check(lib, "two", angle, "first");
    }
  SpriteLibrary copy = lib;
  for (uint16_t& p : lib.Find("one").Picture.Data()) p = static_cast<uint16_t>(p ^ 0x5A5A);
  lib.PicturesChanged();
  for (int angle : {0, 3, 77, 255}) {
    check(lib, "one", angle, "after its picture changed");
    check(copy, "one", angle, "in the copy");
  }
}

// A plain draw of a keyed frame puts every texel but the key, whatever the frame's width (rows
// go down eight pixels at a time, the last few as well), clipped at every edge.
TEST(SpritePixels, PlainKeyedDrawsPutEveryTexelButTheKey) {
  for (int w = 1; w <= 19; ++w) {
    SpriteEntry e;
    e.Name = "strip";
    e.PatternWidth = w;
    e.PatternHeight = 5;
    e.Picture.Create(2 * w, 10);
    Noise(e.Picture, 7 + static_cast<uint32_t>(w));
    for (size_t i = 0; i < e.Picture.Data().size(); i += 3) e.Picture.Data()[i] = 0;
    SpriteLibrary mine;
    mine.Add(e);
    const int places[][2] = {{10, 10}, {-3, 2}, {-1, -2}, {40 - w + 2, 30 - 3}, {40 - w, 30 - 5}, {-w, 0}};
    for (int frame = 0; frame < 4; ++frame)
      for (const auto& at : places) {
        Surface want(40, 30), got(40, 30);
        Noise(want, 3);
        Noise(got, 3);
        const Rect fr = e.FrameRect(frame);
        for (int y = 0; y < fr.H; ++y)
          for (int x = 0; x < fr.W; ++x) {
            const int dx = at[0] + x, dy = at[1] + y;
            const uint16_t p = e.Picture.Row(fr.Y + y)[fr.X + x];
            if (dx >= 0 && dy >= 0 && dx < 40 && dy < 30 && p != e.TransparentColor) want.Row(dy)[dx] = p;
          }
        mine.Draw(got, "strip", at[0], at[1], frame);
        ASSERT_EQ(got.Data(), want.Data()) << "width " << w << " frame " << frame << " at " << at[0] << "," << at[1];
      }
  }
}
