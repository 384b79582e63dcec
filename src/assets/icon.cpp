#include "assets/icon.h"

#include <algorithm>
#include <cmath>

namespace {
// Four by four samples a pixel, so the small sizes keep the blast's shape and the tile's edge
// stays smooth.
constexpr int Samples = 4;

struct Colour {
  double A, R, G, B;  // R, G, B weighted by A
};

// The tile: a square with rounded corners and a thin light rim, in the menu's dark blue.
Colour TileAt(double x, double y, double size) {
  const double margin = size / 32, radius = size / 6, rim = std::max(1.0, size / 32);
  const double lo = margin + radius, hi = size - margin - radius;
  const double dx = std::max({lo - x, x - hi, 0.0}), dy = std::max({lo - y, y - hi, 0.0});
  const double outside = std::hypot(dx, dy) - radius;
  if (outside > 0) return {0, 0, 0, 0};
  if (outside > -rim) return {1, 120, 130, 170};
  // Lighter at the top, as the menu's buttons are.
  const double t = y / size;
  return {1, 40 - 16 * t, 46 - 18 * t, 70 - 24 * t};
}

Colour BlastAt(const SpriteEntry& e, double x, double y, double size) {
  const double box = size * 0.86, left = (size - box) / 2;
  const int fw = e.FrameWidth(), fh = e.FrameHeight();
  const int sx = static_cast<int>((x - left) / box * fw), sy = static_cast<int>((y - left) / box * fh);
  if (sx < 0 || sy < 0 || sx >= fw || sy >= fh) return {0, 0, 0, 0};
  const Rect f = e.FrameRect(0);
  const uint16_t p = e.Picture.Row(f.Y + sy)[f.X + sx];
  if (e.Transparent && p == e.TransparentColor) return {0, 0, 0, 0};
  return {1, static_cast<double>(R565(p)), static_cast<double>(G565(p)), static_cast<double>(B565(p))};
}
}  // namespace

std::vector<uint32_t> DrawGameIcon(const SpriteLibrary& lib, int size) {
  std::vector<uint32_t> out(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
  const int at = lib.IndexOf("e3");
  if (size <= 0 || at < 0) return out;
  const SpriteEntry& blast = lib.Item(at);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Colour sum{0, 0, 0, 0};
      for (int j = 0; j < Samples; ++j)
        for (int i = 0; i < Samples; ++i) {
          const double px = x + (i + 0.5) / Samples, py = y + (j + 0.5) / Samples;
          Colour c = BlastAt(blast, px, py, size);
          if (c.A == 0) c = TileAt(px, py, size);
          sum = {sum.A + c.A, sum.R + c.A * c.R, sum.G + c.A * c.G, sum.B + c.A * c.B};
        }
      if (sum.A == 0) continue;
      const auto channel = [&](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v / sum.A), 0L, 255L)); };
      const uint32_t a = static_cast<uint32_t>(std::lround(sum.A * 255 / (Samples * Samples)));
      out[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
          a << 24 | channel(sum.R) << 16 | channel(sum.G) << 8 | channel(sum.B);
    }
  return out;
}
