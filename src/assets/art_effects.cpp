// Fire and light: the air burst and the floor burst in their growing and fading steps, the
// sparks of bullets striking, and small twinkles. Bursts are built from lumpy lobes of flame and
// smoke in a few fixed shades, the way a sprite artist would paint them.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "assets/art_draw.h"

namespace art {
namespace {

// Fire in six hand-picked steps, white-hot to the dark red of its rim.
const Rgb FireRamp[6] = {{110, 24, 14}, {190, 52, 18}, {236, 112, 28}, {255, 176, 48}, {255, 230, 120}, {255, 252, 224}};
// Smoke: a warm grey that stays readable over the dark far wall.
const Rgb SmokeRamp[5] = {{60, 52, 56}, {94, 86, 88}, {132, 124, 122}, {172, 164, 156}, {210, 204, 192}};
const Rgb Ember{255, 150, 40};

Rgb FireAt(float heat) {
  int i = std::clamp(static_cast<int>(std::lround(heat * 5)), 0, 5);
  return FireRamp[i];
}

// One lobe of a blast cloud. Heat > 0 is flame (1 white-hot); heat 0 is smoke, lit by the fire
// beneath it by `Glow`. `Fade` thins the lobe into dithered wisps.
struct Puff {
  float X, Y, R;
  float Heat = 0, Glow = 0, Fade = 0;
};

// Ordered dither: a fading cloud breaks into a regular speckle, as on the consoles.
float Bayer(int x, int y) {
  static const int M[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (M[y & 3][x & 3] + 0.5f) / 16.0f;
}

// A small picture painted at its own resolution and then laid onto a frame `scale` times
// bigger, so a burst that the game halves on screen keeps every one of its pixels.
struct Pix {
  int W, H;
  std::vector<uint16_t> P;
  Pix(int w, int h) : W(w), H(h), P(static_cast<size_t>(w) * h, 0) {}
  void Set(int x, int y, uint16_t c) {
    if (x >= 0 && y >= 0 && x < W && y < H) P[static_cast<size_t>(y) * W + x] = c;
  }
  uint16_t Get(int x, int y) const { return (x >= 0 && y >= 0 && x < W && y < H) ? P[static_cast<size_t>(y) * W + x] : 0; }
  void To(const Canvas& c, int scale) const {
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x)
        if (uint16_t p = Get(x / scale, y / scale)) c.Set(x, y, p);
  }
};

// Lumpy balls, later ones in front: flame glows from its middle, smoke is lit from the top left
// and from below by the fire; each lobe has a darker rim so the cloud reads as cauliflower.
// `dim` darkens the smoke as it thins and cools.
void Cloud(Pix& pix, const Puff* puffs, int n, int seed, float dim = 1) {
  for (int y = 0; y < pix.H; ++y)
    for (int x = 0; x < pix.W; ++x) {
      for (int k = n - 1; k >= 0; --k) {
        const Puff& p = puffs[k];
        float dx = x + 0.5f - p.X, dy = y + 0.5f - p.Y;
        float a = std::atan2(dy, dx);
        float edge = p.R * (0.86f + 0.28f * SmoothNoise(a * 1.6f + 8, k * 3.7f, seed));
        float d = std::sqrt(dx * dx + dy * dy) / edge;
        if (d >= 1) continue;
        float n1 = Fbm(x * 0.45f, y * 0.45f, seed + k, 2);
        if (p.Fade > 0) {
          // Thinning smoke tears into clumps first, and only its ragged edge is stippled.
          float hole = Fbm(x * 0.6f, y * 0.6f, seed + 50 + k, 2);
          if (hole < p.Fade * (0.75f + 0.55f * d) || (d > 0.7f && Bayer(x, y) < p.Fade)) break;
        }
        bool rim = d > 0.8f;
        float nx = dx / edge, ny = dy / edge, nz = std::sqrt(std::max(0.0f, 1 - d * d));
        Rgb col;
        if (p.Heat > 0) {
          float lvl = p.Heat * (1.15f - 0.75f * d * d) + (n1 - 0.5f) * 0.35f - 0.08f * (nx + ny);
          if (rim) lvl -= 0.3f;
          col = FireAt(lvl);
        } else {
          float lit = -0.5f * nx - 0.62f * ny + 0.6f * nz + (n1 - 0.5f) * 0.4f;
          int i = std::clamp(static_cast<int>(std::lround(1.2f + lit * 2.6f)), 0, 4);
          if (rim) i = std::max(0, i - 1);
          col = SmokeRamp[i] * dim;
          // The fire below shows on the underside of the smoke.
          float under = p.Glow * std::clamp(ny * 0.9f + 0.35f + (n1 - 0.5f) * 0.6f, 0.0f, 1.0f);
          if (under > 0.5f) col = Mix(col, Ember, under > 0.8f ? 0.7f : 0.45f);
        }
        pix.Set(x, y, Ink(col));
        break;
      }
    }
}

// Sparks thrown out of the blast: bright heads with a cooling tail pointing back to the centre.
void Sparks(Pix& pix, float cx, float cy, int count, float r0, float r1, float heat, int seed, float lift = 0) {
  for (int i = 0; i < count; ++i) {
    float a = (i + Hash(i, 1, seed) * 0.8f) * 6.2832f / count;
    float r = r0 + (r1 - r0) * Hash(i, 2, seed);
    float ux = std::cos(a), uy = std::sin(a) - lift;
    float hx = cx + ux * r, hy = cy + uy * r;
    int len = heat > 0.7f ? 3 : 2;
    for (int t = len - 1; t >= 0; --t)
      pix.Set(static_cast<int>(std::floor(hx - ux * t)), static_cast<int>(std::floor(hy - uy * t)),
              Ink(FireAt(heat - t * 0.25f)));
  }
}

// Bits of wall and casing: two-pixel chunks with a lit corner.
void Debris(Pix& pix, float cx, float cy, int count, float r0, float r1, int seed, float lift = 0) {
  for (int i = 0; i < count; ++i) {
    float a = (i + Hash(i, 3, seed)) * 6.2832f / count + 0.4f;
    float r = r0 + (r1 - r0) * Hash(i, 4, seed);
    int x = static_cast<int>(cx + std::cos(a) * r), y = static_cast<int>(cy + (std::sin(a) - lift) * r);
    pix.Set(x, y, Ink(150, 136, 120));
    pix.Set(x + 1, y, Ink(78, 66, 60));
    pix.Set(x, y + 1, Ink(78, 66, 60));
    pix.Set(x + 1, y + 1, Ink(46, 38, 40));
  }
}

// Embers left glowing where the blast was.
void Embers(Pix& pix, float cx, float cy, int count, float spread, float heat, int seed) {
  for (int i = 0; i < count; ++i) {
    int x = static_cast<int>(cx + (Hash(i, 5, seed) - 0.5f) * 2 * spread);
    int y = static_cast<int>(cy - Hash(i, 6, seed) * 2);
    pix.Set(x, y, Ink(FireAt(heat - 0.3f * Hash(i, 7, seed))));
  }
}

// Air burst, painted at the 20 x 20 the game shows it at: a flash, a fireball that swells and
// boils, then smoke lit from below that thins away.
void PaintAirBurst(const CatalogueEntry&, Surface& pic, int step) {
  Pix pix(20, 20);
  const float c = 10;
  switch (step) {
    case 1: {
      for (int i = 1; i <= 8; ++i) {
        Rgb col = FireAt(1.0f - i * 0.1f);
        pix.Set(int(c) + i, int(c), Ink(col)), pix.Set(int(c) - 1 - i, int(c), Ink(col));
        pix.Set(int(c), int(c) + i, Ink(col)), pix.Set(int(c), int(c) - 1 - i, Ink(col));
        if (i <= 4) {
          Rgb dcol = FireAt(0.75f - i * 0.12f);
          pix.Set(int(c) + i, int(c) + i, Ink(dcol)), pix.Set(int(c) - 1 - i, int(c) - 1 - i, Ink(dcol));
          pix.Set(int(c) + i, int(c) - 1 - i, Ink(dcol)), pix.Set(int(c) - 1 - i, int(c) + i, Ink(dcol));
        }
      }
      const Puff p[] = {{c, c, 4.2f, 1.1f}};
      Cloud(pix, p, 1, 11);
      break;
    }
    case 2: {
      Sparks(pix, c, c, 10, 7.5f, 9.5f, 1.0f, 12);
      const Puff p[] = {{c - 3, c - 2, 4, 0.85f}, {c + 3, c + 2, 4, 0.85f}, {c, c, 6.5f, 1.05f}};
      Cloud(pix, p, 3, 12);
      break;
    }
    case 3: {
      Sparks(pix, c, c, 8, 8.5f, 10, 0.8f, 13);
      const Puff p[] = {{c - 4, c - 4, 4.5f, 0.7f},
                        {c + 4, c - 3, 4.5f, 0.7f},
                        {c - 4, c + 4, 4.5f, 0.65f},
                        {c + 4, c + 4, 4.5f, 0.65f},
                        {c, c, 7, 0.9f}};
      Cloud(pix, p, 5, 13);
      break;
    }
    case 4: {
      Debris(pix, c, c, 5, 8.5f, 9.5f, 14);
      const Puff p[] = {{c - 5, c - 4, 4.5f, 0, 0.7f}, {c + 4, c - 5, 4.5f, 0, 0.7f}, {c + 6, c + 3, 4, 0, 0.9f},
                        {c - 5, c + 4, 4, 0, 0.9f},    {c, c - 6, 4, 0, 0.5f},        {c + 0.5f, c + 1, 6, 0.62f}};
      Cloud(pix, p, 6, 14);
      break;
    }
    case 5: {
      const Puff p[] = {{c - 4, c - 4, 5, 0, 0.5f},    {c + 4, c - 4, 5, 0, 0.5f}, {c - 5, c + 3, 4.5f, 0, 0.8f},
                        {c + 5, c + 3, 4.5f, 0, 0.8f}, {c, c + 1, 5.5f, 0, 1.0f},  {c, c + 2, 2.5f, 0.45f}};
      Cloud(pix, p, 6, 15, 0.82f);
      break;
    }
    default: {
      const Puff p[] = {
          {c - 4, c - 5, 5, 0, 0.2f, 0.32f}, {c + 4, c - 5, 4.5f, 0, 0.2f, 0.32f}, {c, c - 1, 5.5f, 0, 0.5f, 0.28f}};
      Cloud(pix, p, 3, 16, 0.66f);
      Embers(pix, c, c + 3, 4, 4, 0.6f, 16);
      break;
    }
  }
  pix.To(Whole(pic), 2);
}

// Floor burst standing on the bottom row (the blast point is column 15): a flash on the ground,
// a dome of fire, a boiling fireball, fire turning to a column of smoke, then smoke drifting off.
void PaintFloorBurst(const CatalogueEntry&, Surface& pic, int step) {
  Pix pix(26, 26);
  const float c = 15, f = 26;
  switch (step) {
    case 1: {
      for (int x = 1; x < 26; ++x) {
        float t = std::fabs(x - c) / 14;
        pix.Set(x, 25, Ink(FireAt(1.0f - t * 0.8f)));
        if (t < 0.6f) pix.Set(x, 24, Ink(FireAt(0.95f - t)));
      }
      for (int i = 0; i < 7; ++i) {
        float a = -0.35f - i * 0.41f;
        for (int r = 5; r < 10 + (i % 2) * 3; ++r)
          pix.Set(int(c + std::cos(a) * r), int(f + std::sin(a) * r), Ink(FireAt(1.0f - (r - 5) * 0.09f)));
      }
      const Puff p[] = {{c - 4, f - 1, 3, 0.9f}, {c + 4, f - 1, 3, 0.9f}, {c, f - 1, 5.5f, 1.15f}};
      Cloud(pix, p, 3, 21);
      break;
    }
    case 2: {
      Sparks(pix, c, f - 3, 12, 10, 13, 0.95f, 22, 0.35f);
      Debris(pix, c, f - 3, 4, 9, 11, 22, 0.4f);
      const Puff p[] = {{c - 6, f - 3, 4.5f, 0.8f}, {c + 5.5f, f - 3, 4.5f, 0.8f}, {c, f - 11, 5, 0.9f}, {c, f - 5, 7.5f, 1.05f}};
      Cloud(pix, p, 4, 22);
      break;
    }
    case 3: {
      Sparks(pix, c, f - 6, 10, 11, 13, 0.8f, 23, 0.3f);
      Debris(pix, c, f - 6, 5, 11, 13, 23, 0.5f);
      const Puff p[] = {{c, f - 17, 5.5f, 0.7f},     {c - 6, f - 12, 5, 0.7f},    {c + 5.5f, f - 12, 4.5f, 0.7f},
                        {c - 7, f - 4, 4.5f, 0.65f}, {c + 6.5f, f - 4, 4, 0.65f}, {c, f - 9, 7.5f, 0.95f},
                        {c, f - 3, 5, 1.0f}};
      Cloud(pix, p, 7, 23);
      break;
    }
    case 4: {
      Debris(pix, c, f - 8, 5, 12, 13, 24, 0.4f);
      const Puff p[] = {{c - 4, f - 20, 4.5f, 0, 0.3f}, {c + 4, f - 20, 4.5f, 0, 0.3f}, {c, f - 16, 5, 0, 0.8f},
                        {c - 7, f - 12, 4.5f, 0, 0.8f}, {c + 6, f - 12, 4.5f, 0, 0.8f}, {c - 7, f - 3, 4, 0.55f},
                        {c + 6.5f, f - 3, 4, 0.55f},    {c, f - 9, 6, 0.75f},           {c, f - 3, 4.5f, 0.85f}};
      Cloud(pix, p, 9, 24);
      break;
    }
    case 5: {
      const Puff p[] = {{c - 1, f - 22, 4.5f, 0, 0.0f}, {c - 6, f - 18, 4.5f, 0, 0.3f}, {c + 5, f - 19, 4.5f, 0, 0.3f},
                        {c, f - 14, 5.5f, 0, 0.7f},     {c - 6, f - 9, 4, 0, 0.8f},     {c + 6, f - 9, 4, 0, 0.8f},
                        {c, f - 6, 4, 0, 1.0f},         {c, f - 2, 3.5f, 0.6f},         {c - 5, f - 1.5f, 2.5f, 0.45f},
                        {c + 5, f - 1.5f, 2.5f, 0.45f}};
      Cloud(pix, p, 10, 25);
      Embers(pix, c, f - 1, 5, 9, 0.6f, 25);
      break;
    }
    case 6: {
      const Puff p[] = {{c - 2, f - 23, 4.5f, 0, 0, 0.3f},     {c + 5, f - 21, 4, 0, 0, 0.3f},
                        {c - 6, f - 19, 4, 0, 0.1f, 0.3f},     {c, f - 16, 5, 0, 0.3f, 0.25f},
                        {c + 1, f - 10, 3.5f, 0, 0.6f, 0.35f}, {c, f - 2, 2.2f, 0.4f}};
      Cloud(pix, p, 6, 26, 0.88f);
      Embers(pix, c, f - 1, 6, 10, 0.55f, 26);
      break;
    }
    default: {
      const Puff p[] = {{c - 3, f - 23, 4, 0, 0, 0.45f}, {c + 4, f - 22, 3.5f, 0, 0, 0.45f}, {c, f - 18, 4, 0, 0, 0.45f}};
      Cloud(pix, p, 3, 27, 0.7f);
      Embers(pix, c, f - 1, 4, 9, 0.45f, 27);
      break;
    }
  }
  pix.To(Whole(pic), 1);
}

// Sparks of a bullet striking: a white star, a spray of cooling sparks, then a puff of dust
// with the last embers dropping out of it.
void PaintImpact(const CatalogueEntry&, Surface& pic, int step) {
  Pix pix(14, 12);
  const float cx = 7, cy = 6;
  if (step == 1) {
    for (int i = 1; i <= 5; ++i) {
      Rgb col = FireAt(1.0f - i * 0.13f);
      pix.Set(7 + i, 6, Ink(col)), pix.Set(6 - i, 6, Ink(col));
      if (i <= 4) pix.Set(6, 6 + i, Ink(col)), pix.Set(6, 5 - i, Ink(col));
      if (i <= 2) {
        pix.Set(7 + i, 6 + i, Ink(FireAt(0.7f))), pix.Set(6 - i, 5 - i, Ink(FireAt(0.7f)));
        pix.Set(7 + i, 5 - i, Ink(FireAt(0.7f))), pix.Set(6 - i, 6 + i, Ink(FireAt(0.7f)));
      }
    }
    const Puff p[] = {{cx, cy, 2.6f, 1.2f}};
    Cloud(pix, p, 1, 31);
  } else if (step == 2) {
    Sparks(pix, cx, cy, 9, 4, 6.5f, 0.95f, 32, 0.2f);
    const Puff p[] = {{cx, cy, 2.2f, 0.9f}};
    Cloud(pix, p, 1, 32);
  } else {
    const Puff p[] = {{cx - 1, cy - 1, 2.6f, 0, 0, 0.3f}, {cx + 1.5f, cy - 0.5f, 2.2f, 0, 0, 0.3f}};
    Cloud(pix, p, 2, 33);
    for (int i = 0; i < 6; ++i) {
      int x = static_cast<int>(cx + (Hash(i, 1, 33) - 0.5f) * 12);
      int y = static_cast<int>(cy + 1 + Hash(i, 2, 33) * 4);
      pix.Set(x, y, Ink(FireAt(0.65f - Hash(i, 3, 33) * 0.3f)));
    }
  }
  pix.To(Whole(pic), 1);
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
    {"e1", PaintAirBurst, 1},   {"e2", PaintAirBurst, 2},   {"e3", PaintAirBurst, 3},   {"e4", PaintAirBurst, 4},
    {"e5", PaintAirBurst, 5},   {"e6", PaintAirBurst, 6},   {"b1", PaintFloorBurst, 1}, {"b2", PaintFloorBurst, 2},
    {"b3", PaintFloorBurst, 3}, {"b4", PaintFloorBurst, 4}, {"b5", PaintFloorBurst, 5}, {"b6", PaintFloorBurst, 6},
    {"b7", PaintFloorBurst, 7}, {"i1", PaintImpact, 1},     {"i2", PaintImpact, 2},     {"i3", PaintImpact, 3},
    {"tt1", PaintTwinkle, 1},   {"tt2", PaintTwinkle, 2},   {"tt3", PaintTwinkle, 3},   {"tt4", PaintTwinkle, 4},
    {"tt5", PaintTwinkle, 5},   {"tt6", PaintTwinkle, 6},   {"tt7", PaintTwinkle, 7},   {"ttt1", PaintStar, 1},
    {"ttt2", PaintStar, 2},
};

}  // namespace

const PainterList EffectArt = {Items, static_cast<int>(std::size(Items))};

}  // namespace art
