#include <benchmark/benchmark.h>

#include "assets/catalogue.h"
#include "platform/sprites.h"
#include "platform/surface.h"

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

void PlainSpriteDraw(benchmark::State& st) {
  Surface screen(640, 480);
  SpriteLibrary& lib = Library();
  SpriteEntry& e = lib.Find("lllrrr");
  int i = 0;
  for (auto _ : st) {
    lib.Draw(screen, e, (i * 37) % 620, (i * 53) % 455, i % 24);
    ++i;
  }
}
BENCHMARK(PlainSpriteDraw);

void RotatedSpriteDraw(benchmark::State& st) {
  Surface screen(640, 480);
  SpriteLibrary& lib = Library();
  int i = 0;
  for (auto _ : st) {
    lib.DrawRotate(screen, "w7", 100 + (i * 37) % 440, 100 + (i * 53) % 280, 30, 8, 0, 0.5, 0.5, i & 255);
    ++i;
  }
}
BENCHMARK(RotatedSpriteDraw);

void BlendedTextureStamp(benchmark::State& st) {
  Surface screen(650, 490);
  SpriteLibrary& lib = Library();
  int i = 0;
  for (auto _ : st) {
    lib.DrawRotateAlpha(screen, "lll", 10 + (i * 10) % 640, 10 + (i * 70) % 480, 35, 35, i % 8, 0.5, 0.5, i & 255, 20);
    ++i;
  }
}
BENCHMARK(BlendedTextureStamp);
}  // namespace
