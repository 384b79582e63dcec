// Fire and light: the air burst and the floor burst in their growing and fading steps, the
// sparks of bullets striking, and small twinkles.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "assets/art_draw.h"

namespace art {
namespace {

// Colour of fire at a heat 0..1; below the smoke line it turns to sooty grey.
Rgb FireColour(float heat, float smoke) {
  static const Rgb Stops[] = {{60, 16, 10}, {170, 40, 16}, {235, 110, 24}, {255, 190, 60}, {255, 245, 190}, {255, 255, 255}};
  heat = std::clamp(heat, 0.0f, 1.0f);
  float f = heat * 5;
  int i = std::min(4, static_cast<int>(f));
  Rgb fire = Mix(Stops[i], Stops[i + 1], f - i);
  Rgb soot = Mix(Rgb{46, 42, 44}, Rgb{120, 112, 108}, heat);
  return Mix(fire, soot, std::clamp(smoke, 0.0f, 1.0f));
}

// A lump of fire: `density` gives 0..1 for a pixel; heat falls off towards the edge.
template <typename Density>
void Burn(const Canvas& c, Density density, float heat, float smoke, float holes, int seed) {
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      float d = density(x + 0.5f, y + 0.5f);
      if (d <= 0) continue;
      float n = Fbm(x * 0.22f, y * 0.22f, seed, 3);
      if (holes > 0 && n < holes) continue;  // a fading cloud breaks up
      // Heat and smoke in a few bands, as a painted explosion would have.
      float h = std::round(heat * (0.35f + 0.9f * d) * (0.75f + 0.5f * n) * 7) / 7;
      float s = std::round((smoke + (1 - d) * smoke) * 4) / 4;
      uint16_t p = Ink(FireColour(h, s));
      c.Set(x, y, p);
    }
}

// Air burst: a ball of fire that swells, cools and breaks into smoke.
void PaintAirBurst(const CatalogueEntry&, Surface& pic, int step) {
  static const float Radius[6] = {6, 11, 15, 17, 18, 19};
  static const float Heat[6] = {1.2f, 1.05f, 0.85f, 0.6f, 0.38f, 0.25f};
  static const float Smoke[6] = {0, 0, 0.1f, 0.35f, 0.65f, 0.85f};
  static const float Holes[6] = {0, 0, 0, 0.25f, 0.42f, 0.55f};
  int i = step - 1;
  Canvas c = Whole(pic);
  float r = Radius[i];
  Burn(
      c,
      [&](float x, float y) {
        float dx = x - 19.5f, dy = y - 19.5f;
        float edge = r * (0.85f + 0.3f * SmoothNoise(std::atan2(dy, dx) * 2.2f + 10, 3, 9));
        return 1 - std::sqrt(dx * dx + dy * dy) / edge;
      },
      Heat[i], Smoke[i], Holes[i], 20 + i);
}

// Floor burst, standing on the bottom row: a flash, a fountain of fire, a mushroom, then smoke.
void PaintFloorBurst(const CatalogueEntry&, Surface& pic, int step) {
  struct Shape {
    float StemW, StemH, CapR, CapY, Heat, Smoke, Holes;
  };
  static const Shape Steps[7] = {
      {5, 3, 0, 0, 1.2f, 0, 0},           {4, 10, 5, 16, 1.1f, 0, 0},
      {4, 14, 8, 11, 1.0f, 0.05f, 0},     {4, 15, 10, 9, 0.8f, 0.2f, 0},
      {3, 14, 10, 8, 0.55f, 0.45f, 0.3f}, {2, 12, 11, 7, 0.35f, 0.7f, 0.45f},
      {1, 8, 11, 6, 0.25f, 0.85f, 0.6f},
  };
  const Shape& s = Steps[step - 1];
  Canvas c = Whole(pic);
  const float cx = 15.0f, floor = 26.0f;
  Burn(
      c,
      [&](float x, float y) {
        float best = 0;
        // Stem: widest at the floor, where the blast splashes out sideways.
        float up = floor - y;
        if (up >= 0 && up <= s.StemH) {
          float w = s.StemW * (1.0f + 1.2f * std::max(0.0f, 1 - up / 3)) *
                    (0.8f + 0.4f * SmoothNoise(y * 0.5f, 1, 31));
          best = std::max(best, 1 - std::fabs(x - cx) / w);
        }
        if (s.CapR > 0) {
          float dx = (x - cx) / (s.CapR * 1.15f), dy = (y - s.CapY) / (s.CapR * 0.8f);
          float edge = 0.85f + 0.3f * SmoothNoise(std::atan2(dy, dx) * 2 + 5, 1, 32);
          best = std::max(best, 1 - std::sqrt(dx * dx + dy * dy) / edge);
        }
        return best;
      },
      s.Heat, s.Smoke, s.Holes, 40 + step);
}

// Sparks of a bullet striking: a star of light, its rays, then a few dying embers.
void PaintImpact(const CatalogueEntry&, Surface& pic, int step) {
  Canvas c = Whole(pic);
  const float cx = 7, cy = 6;
  if (step == 1) {
    Disc(c, cx, cy, 2.2f, Ink(255, 230, 140));
    for (int k = 0; k < 4; ++k) {
      float a = k * 1.5708f;
      for (int i = 2; i <= 4; ++i)
        c.Set(int(cx + std::cos(a) * i), int(cy + std::sin(a) * i), Ink(255, 210, 90));
    }
    Disc(c, cx, cy, 1.2f, Ink(255, 255, 255));
  } else if (step == 2) {
    for (int k = 0; k < 8; ++k) {
      float a = k * 0.785f + 0.3f, len = 4.5f + (k % 3);
      for (float i = 1.5f; i <= len; i += 0.5f) {
        float t = i / len;
        c.Set(int(cx + std::cos(a) * i), int(cy + std::sin(a) * i * 0.8f),
              Ink(FireColour(1.0f - t * 0.6f, 0)));
      }
    }
    Disc(c, cx, cy, 1.5f, Ink(255, 240, 170));
  } else {
    for (int k = 0; k < 9; ++k) {
      float a = k * 0.7f + 0.2f, r = 3.5f + Hash(k, 1, 5) * 2.5f;
      c.Set(int(cx + std::cos(a) * r), int(cy + std::sin(a) * r * 0.8f + 1), Ink(FireColour(0.45f + Hash(k, 2, 5) * 0.3f, 0)));
    }
    c.Set(int(cx), int(cy), Ink(200, 90, 30));
  }
}

// A twinkle ring that opens and fades over seven steps.
void PaintTwinkle(const CatalogueEntry&, Surface& pic, int step) {
  Canvas c = Whole(pic);
  float r = 0.8f + step * 0.55f, fade = 1.0f - (step - 1) / 7.0f;
  for (int k = 0; k < 8; ++k) {
    float a = k * 0.785f + step * 0.2f;
    int x = static_cast<int>(5 + std::cos(a) * r), y = static_cast<int>(5 + std::sin(a) * r);
    c.Set(x, y, Ink(Mix(Rgb{40, 120, 160}, Rgb{230, 255, 255}, fade)));
  }
  if (step <= 3) {
    c.Set(5, 5, Ink(255, 255, 255));
    c.Set(4, 5, Ink(160, 230, 255)), c.Set(6, 5, Ink(160, 230, 255));
    c.Set(5, 4, Ink(160, 230, 255)), c.Set(5, 6, Ink(160, 230, 255));
  }
}

// A four-pointed star of light, short or long.
void PaintStar(const CatalogueEntry&, Surface& pic, int phase) {
  Canvas c = Whole(pic);
  int len = phase == 1 ? 2 : 4;
  for (int i = 1; i <= len; ++i) {
    uint16_t col = Ink(Mix(Rgb{250, 250, 220}, Rgb{120, 140, 200}, float(i) / (len + 1)));
    c.Set(5 + i, 5, col), c.Set(5 - i, 5, col), c.Set(5, 5 + i, col), c.Set(5, 5 - i, col);
  }
  c.Set(4, 4, Ink(200, 210, 240)), c.Set(6, 6, Ink(200, 210, 240));
  c.Set(6, 4, Ink(200, 210, 240)), c.Set(4, 6, Ink(200, 210, 240));
  c.Set(5, 5, Ink(255, 255, 255));
}

const Painter Items[] = {
    {"e1", PaintAirBurst, 1},   {"e2", PaintAirBurst, 2},   {"e3", PaintAirBurst, 3},
    {"e4", PaintAirBurst, 4},   {"e5", PaintAirBurst, 5},   {"e6", PaintAirBurst, 6},
    {"b1", PaintFloorBurst, 1}, {"b2", PaintFloorBurst, 2}, {"b3", PaintFloorBurst, 3},
    {"b4", PaintFloorBurst, 4}, {"b5", PaintFloorBurst, 5}, {"b6", PaintFloorBurst, 6},
    {"b7", PaintFloorBurst, 7}, {"i1", PaintImpact, 1},     {"i2", PaintImpact, 2},
    {"i3", PaintImpact, 3},     {"tt1", PaintTwinkle, 1},   {"tt2", PaintTwinkle, 2},
    {"tt3", PaintTwinkle, 3},   {"tt4", PaintTwinkle, 4},   {"tt5", PaintTwinkle, 5},
    {"tt6", PaintTwinkle, 6},   {"tt7", PaintTwinkle, 7},   {"ttt1", PaintStar, 1},
    {"ttt2", PaintStar, 2},
};

}  // namespace

const PainterList EffectArt = {Items, static_cast<int>(std::size(Items))};

}  // namespace art
