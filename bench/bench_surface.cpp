#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "assets/catalogue.h"
#include "platform/sprites.h"
#include "platform/surface.h"

#ifdef FRAG_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {
SpriteLibrary& Library() {
  static SpriteLibrary lib = [] {
    SpriteLibrary l;
    BuildSpriteLibrary(l);
    return l;
  }();
  return lib;
}

void FullScreenCopy(benchmark::State& st) {
  Surface bg(650, 490, Rgb565(30, 60, 90)), screen(640, 480);
  for (auto _ : st) {
    screen.CopyRect(bg, Rect{0, 0, 640, 480}, 0, 0);
    benchmark::DoNotOptimize(screen.Row(0));
  }
}
BENCHMARK(FullScreenCopy);

void PlainSprite(benchmark::State& st) {
  Surface screen(640, 480);
  SpriteLibrary& lib = Library();
  SpriteEntry& e = lib.Find("lllrrr");
  int i = 0;
  for (auto _ : st) {
    lib.Draw(screen, e, (i * 37) % 620, (i * 53) % 455, i % 24);
    ++i;
  }
  st.SetItemsProcessed(st.iterations() * e.FrameWidth() * e.FrameHeight());
}
BENCHMARK(PlainSprite)->Name("PlainSprite/Fragfield");

void RotatedSprite(benchmark::State& st) {
  Surface screen(640, 480);
  SpriteLibrary& lib = Library();
  int i = 0;
  for (auto _ : st) {
    lib.DrawRotate(screen, "w7", 100 + (i * 37) % 440, 100 + (i * 53) % 280, 30, 8, 0, 0.5, 0.5, i & 255);
    ++i;
  }
  st.SetItemsProcessed(st.iterations() * 30 * 8);
}
BENCHMARK(RotatedSprite)->Name("RotatedSprite/Fragfield");

// The background's texture stamp: a 20 x 20 frame of "lll" scaled to 35 x 35, turned and mixed
// into a 640 x 480 screen. Items are the pixels of the scaled frame.
constexpr int StampSize = 35, StampAlpha = 96;
int StampX(int i) { return 20 + (i * 37) % 600; }
int StampY(int i) { return 20 + (i * 53) % 440; }

// The turned draw itself (nothing kept, as pixman keeps nothing), and as the game makes it,
// where the 256 turns of the stamp come back and are put down from what was kept.
void RotatedBlend(benchmark::State& st, bool kept) {
  Surface screen(640, 480, Rgb565(90, 60, 30));
  SpriteLibrary& lib = Library();
  lib.KeepsTurnedDraws = kept;
  int i = 0;
  for (auto _ : st) {
    lib.DrawRotateAlpha(screen, "lll", StampX(i), StampY(i), StampSize, StampSize, i % 8, 0.5, 0.5, i & 255, StampAlpha);
    ++i;
  }
  lib.KeepsTurnedDraws = true;
  st.SetItemsProcessed(st.iterations() * StampSize * StampSize);
}
BENCHMARK_CAPTURE(RotatedBlend, Fragfield, false)->Name("RotatedBlend/Fragfield");
BENCHMARK_CAPTURE(RotatedBlend, FragfieldKept, true)->Name("RotatedBlend/FragfieldKept");

#ifdef FRAG_HAVE_PIXMAN
// The same stamps through pixman's affine composite: the frame as an opaque 32-bit picture,
// nearest sampling, a solid mask for the opacity, over a 640 x 480 RGB565 surface.
void RotatedBlendPixman(benchmark::State& st) {
  Surface screen(640, 480, Rgb565(90, 60, 30));
  SpriteEntry& e = Library().Find("lll");
  std::vector<pixman_image_t*> frames;
  std::vector<std::vector<uint32_t>> pixels(static_cast<size_t>(e.FrameCount()));
  for (int f = 0; f < e.FrameCount(); ++f) {
    Rect r = e.FrameRect(f);
    auto& px = pixels[static_cast<size_t>(f)];
    px.resize(static_cast<size_t>(r.W * r.H));
    for (int y = 0; y < r.H; ++y)
      for (int x = 0; x < r.W; ++x) {
        uint16_t c = e.Picture.Row(r.Y + y)[r.X + x];
        px[static_cast<size_t>(y * r.W + x)] = 0xFF000000u | R565(c) << 16 | G565(c) << 8 | B565(c);
      }
    frames.push_back(pixman_image_create_bits(PIXMAN_x8r8g8b8, r.W, r.H, px.data(), r.W * 4));
  }
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_r5g6b5, 640, 480, reinterpret_cast<uint32_t*>(screen.Row(0)), 640 * 2);
  pixman_color_t opacity{0, 0, 0, static_cast<uint16_t>(StampAlpha * 257)};
  pixman_image_t* mask = pixman_image_create_solid_fill(&opacity);
  const double scale = 20.0 / StampSize, half = StampSize / 2.0;
  const double reach = std::ceil(StampSize * std::sqrt(2.0) / 2) + 1;
  int i = 0;
  for (auto _ : st) {
    const double t = (i & 255) * (2.0 * M_PI / 256.0), c = std::cos(t), s = std::sin(t);
    const int x = StampX(i), y = StampY(i);
    // Screen point to frame texel: back about the centre, unturned, scaled down.
    pixman_transform_t m;
    const double tx = (-x * c - y * s + half) * scale, ty = (x * s - y * c + half) * scale;
    pixman_transform_init_identity(&m);
    m.matrix[0][0] = pixman_double_to_fixed(c * scale);
    m.matrix[0][1] = pixman_double_to_fixed(s * scale);
    m.matrix[0][2] = pixman_double_to_fixed(tx);
    m.matrix[1][0] = pixman_double_to_fixed(-s * scale);
    m.matrix[1][1] = pixman_double_to_fixed(c * scale);
    m.matrix[1][2] = pixman_double_to_fixed(ty);
    pixman_image_t* src = frames[static_cast<size_t>(i % 8)];
    pixman_image_set_transform(src, &m);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    const int x0 = std::max(0, static_cast<int>(x - reach)), y0 = std::max(0, static_cast<int>(y - reach));
    const int x1 = std::min(640, static_cast<int>(x + reach)), y1 = std::min(480, static_cast<int>(y + reach));
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
    ++i;
  }
  st.SetItemsProcessed(st.iterations() * StampSize * StampSize);
  benchmark::DoNotOptimize(screen.Row(0));
  for (pixman_image_t* f : frames) pixman_image_unref(f);
  pixman_image_unref(mask);
  pixman_image_unref(dst);
}
BENCHMARK(RotatedBlendPixman)->Name("RotatedBlend/Pixman");
#endif
}  // namespace
