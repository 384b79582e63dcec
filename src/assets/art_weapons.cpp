// The ten weapons in hand (facing right, muzzle at the right end, held at the middle), their
// firing looks, the pickup versions, the panel icons, and what they shoot.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "assets/art_draw.h"

namespace art {
namespace {

const Ramp Energy = MakeRamp({20, 110, 30}, {60, 210, 60}, {170, 255, 140});
const Ramp Coil = MakeRamp({20, 70, 140}, {50, 150, 230}, {150, 220, 255});

// A muzzle flash whose hot centre is at (x, y), spreading to the right.
void Flash(const Canvas& c, int x, float y, int length) {
  for (int i = 0; i < length; ++i)
    for (int v = -2; v <= 2; ++v) {
      float spread = 0.6f + 1.6f * std::sin(3.14159f * (i + 0.5f) / length);
      float d = std::fabs(v + 0.5f - (y - std::floor(y)) - 0.5f);
      if (d > spread) continue;
      float heat = 1.0f - 0.7f * d / spread - 0.35f * i / length;
      Rgb col = heat > 0.8f ? Rgb{255, 255, 220} : heat > 0.55f ? Rgb{255, 220, 90} : Rgb{240, 130, 30};
      c.Set(x + i, static_cast<int>(std::floor(y)) + v, Ink(col));
    }
}

void Rings(const Canvas& c, int x0, int x1, int step, int y, int h, uint16_t colour) {
  for (int x = x0; x <= x1; x += step)
    for (int v = 0; v < h; ++v) c.Set(x, y + v, colour);
}

}  // namespace

void PaintWeaponShape(const Canvas& c, int weapon, bool firing) {
  const Ramp& S = pal::Steel;
  const Ramp& D = pal::DarkSteel;
  int h = c.H;
  switch (weapon) {
    case 0: {  // orb gun: a green charge chamber between a housing and a forked emitter
      Bar(c, 1, 3, 3, 3, D);
      Bar(c, 4, 1, 8, 6, D);
      Bar(c, 12, 1, 9, 6, Energy);
      Rings(c, 14, 20, 3, 1, 6, D[1]);
      Bar(c, 21, 1, 3, 6, S);
      Bar(c, 24, 1, 4, 1, S);
      Bar(c, 24, 6, 4, 1, S);
      Box(c, 24, 3, 3, 2, Energy[4]);
      Box(c, 7, 7, 3, 1, pal::Leather[2]);
      break;
    }
    case 1: {  // blaster: short body with a glowing cell, slim barrel
      Bar(c, 2, 2, 4, 2, D);
      Bar(c, 6, 1, 14, 3, S);
      Box(c, 9, 2, 6, 1, pal::Gold[4]);
      Box(c, 9, 1, 6, 1, pal::Gold[2]);
      Bar(c, 20, 2, 7, 2, D);
      Box(c, 27, 2, 1, 2, S[4]);
      Box(c, 11, 4, 3, 1, pal::Leather[2]);
      Box(c, 10, 5, 3, 1, pal::Leather[1]);
      if (firing) Flash(c, 28, 2.5f, 2);
      break;
    }
    case 2: {  // shotgun: wooden stock and pump under a single barrel
      for (int x = 1; x <= 8; ++x) c.Set(x, 2, pal::Wood[3]), c.Set(x, 3, pal::Wood[2]);
      for (int x = 1; x <= 4; ++x) c.Set(x, 4, pal::Wood[1]);
      Box(c, 1, 5, 2, 1, pal::Wood[1]);
      Bar(c, 8, 1, 8, 3, S);
      Box(c, 10, 4, 4, 1, D[1]);
      Bar(c, 16, 1, 14, 2, D);
      Bar(c, 16, 3, 12, 1, S);
      Bar(c, 18, 3, 6, 2, pal::Wood);
      Box(c, 29, 1, 1, 2, S[3]);
      if (firing) Flash(c, 30, 1.5f, 6);
      break;
    }
    case 3: {  // double-barrelled shotgun: heavy stock, two barrels stacked
      for (int x = 1; x <= 10; ++x) c.Set(x, 2, pal::Wood[3]), c.Set(x, 3, pal::Wood[2]);
      for (int x = 1; x <= 6; ++x) c.Set(x, 4, pal::Wood[2]);
      Box(c, 1, 5, 3, 1, pal::Wood[1]);
      Bar(c, 10, 1, 5, 4, S);
      Bar(c, 15, 1, 15, 2, D);
      Bar(c, 15, 3, 15, 2, D);
      Box(c, 29, 1, 1, 4, S[3]);
      Box(c, 12, 5, 3, 1, D[1]);
      if (firing) Flash(c, 30, 1.5f, 6), Flash(c, 30, 3.5f, 5);
      break;
    }
    case 4: {  // machine gun: skeleton stock, slim body, curved magazine
      int mag = h - 2;
      Box(c, 1, 1, 5, 1, D[2]);
      Box(c, 1, 2, 2, 1, D[1]);
      Box(c, 3, 2, 3, 1, D[1]);
      Bar(c, 6, 1, 12, 2, S);
      for (int y = 3; y <= mag; ++y) Box(c, 12 - (y - 3), y, 3, 1, pal::Brass[y == 3 ? 3 : 2]);
      Bar(c, 18, 1, 7, 2, D);
      Box(c, 25, 1, 1, 2, S[4]);
      if (firing) Flash(c, 26, 1.5f, 4);
      break;
    }
    case 5: {  // spinning gun: motor housing and a clamped barrel cluster
      Bar(c, 2, 1, 9, 4, D);
      Box(c, 4, 0 + 1, 4, 1, D[3]);
      for (int y = 1; y <= 4; ++y) {
        bool lit = ((y + (firing ? 1 : 0)) % 2) == 1;
        Box(c, 11, y, 14, 1, lit ? S[3] : S[1]);
      }
      Rings(c, 14, 21, 7, 1, 4, D[2]);
      Box(c, 24, 1, 1, 4, S[4]);
      if (firing) Flash(c, 25, 2.5f, 5);
      break;
    }
    case 6: {  // grenade launcher: a fat ribbed drum behind an olive tube
      Box(c, 1, 1, 7, 1, pal::Wood[3]);
      Box(c, 1, 2, 7, 1, pal::Wood[2]);
      Box(c, 1, 3, 3, h - 4, pal::Wood[1]);
      Bar(c, 8, 0, 7, h, pal::Olive);
      Rings(c, 9, 13, 2, 0, h, pal::Olive[0]);
      Bar(c, 15, 1, 10, h - 2, pal::Olive);
      Bar(c, 25, 1, 2, h - 2, S);
      c.Set(26, h / 2, Ink(pal::Outline));
      break;
    }
    case 7: {  // rocket launcher: a big tube with a sight and a hazard band
      Bar(c, 1, 1, 2, 6, D);
      Bar(c, 3, 2, 23, 4, pal::Olive);
      Box(c, 19, 2, 2, 4, pal::Gold[2]);
      Box(c, 19, 2, 2, 1, pal::Gold[4]);
      Bar(c, 26, 1, 2, 6, D);
      Box(c, 27, 3, 1, 2, Ink(pal::Outline));
      Box(c, 11, 1, 4, 1, D[2]);
      Box(c, 10, 6, 2, 1, pal::Leather[2]);
      break;
    }
    case 8: {  // heavy gun: brass-fed body, finned cooling jacket
      Bar(c, 1, 2, 3, 3, D);
      Bar(c, 4, 1, 12, 4, S);
      Box(c, 8, 5, 5, 2, pal::Brass[2]);
      Box(c, 8, 5, 5, 1, pal::Brass[3]);
      Bar(c, 16, 2, 11, 2, D);
      Rings(c, 17, 24, 2, 1, 4, S[3]);
      Box(c, 27, 2, 1, 2, pal::Brass[4]);
      break;
    }
    default: {  // rail gun: long barrel wound with glowing coils
      Bar(c, 1, 2, 6, 3, D);
      Bar(c, 7, 1, 8, 5, S);
      Box(c, 9, 3, 4, 1, Coil[4]);
      Bar(c, 15, 2, 13, 3, D);
      for (int x = 16; x <= 25; x += 3) {
        for (int y = 1; y <= 5; ++y) c.Set(x, y, Coil[y <= 2 ? 4 : y == 3 ? 3 : 2]);
      }
      c.Set(28, 3, Coil[4]);
      break;
    }
  }
  Outline(c, Ink(pal::Outline));
}

namespace {

// arg: weapon number, +10 when it is shown firing, +100 when facing left.
void PaintWeapon(const CatalogueEntry& e, Surface& pic, int arg) {
  int weapon = arg % 10;
  bool firing = (arg / 10) % 10 == 1, left = arg >= 100;
  Canvas c = Whole(pic);
  if (!left) {
    PaintWeaponShape(c, weapon, firing);
    return;
  }
  Surface right(e.Width, e.Height);
  PaintWeaponShape(Whole(right), weapon, firing);
  MirrorInto(c, Whole(right), e.Width - 1);
}

// A shine that runs along the weapon, one step per frame.
void PaintShineSheet(const CatalogueEntry& e, Surface& pic, int weapon) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    PaintWeaponShape(c, weapon, false);
    int x0 = 2 + n * 3;
    for (int y = 0; y < c.H; ++y)
      for (int x = x0 - 1; x <= x0 + 1; ++x) {
        int sx = x + (c.H / 2 - y) / 2;
        uint16_t p = c.Get(sx, y);
        if (p && p != Ink(pal::Outline)) c.Set(sx, y, Ink(Mix(ToRgb(p), {255, 255, 255}, 0.55f)));
      }
  }
}

// Weapon icons of the status panel: the weapon squeezed into a sunken slot, its number in the
// corner. The last icon is the empty slot.
void PaintWeaponIcons(const CatalogueEntry& e, Surface& pic, int) {
  static const int Widths[10] = {30, 30, 36, 36, 30, 30, 30, 30, 30, 30};
  static const int Heights[10] = {8, 7, 7, 7, 5, 6, 5, 8, 8, 7};
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) c.Set(x, y, PanelColour(x + 300, y + 1));
    Plate(c, 0, 1, c.W, c.H - 2, 2, pal::DarkSteel, true);
    if (n > 9) {
      Box(c, 8, 9, 8, 1, pal::DarkSteel[3]);
      continue;
    }
    Surface full(Widths[n], Heights[n]);
    PaintWeaponShape(Whole(full), n, false);
    // Drop evenly spread columns (no blur) to fit 20 pixels.
    int used = 0;
    for (int x = 0; x < full.Width(); ++x)
      for (int y = 0; y < full.Height(); ++y)
        if (full.GetPixel(x, y)) used = x + 1;
    int w = 20, top = (c.H - Heights[n]) / 2;
    for (int x = 0; x < w; ++x) {
      int sx = x * used / w;
      for (int y = 0; y < Heights[n]; ++y)
        if (uint16_t p = full.GetPixel(sx, y)) c.Set(2 + x, top + y, p);
    }
    char label[2] = {static_cast<char>('0' + n), 0};
    PixelText(c, 18, 11, label, pal::Gold[1]);
  }
}

// ---- what the weapons shoot -----------------------------------------------------------------

// Rocket, nose to the right, exhaust glowing at the tail.
void PaintRocket(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  Bar(c, 2, 2, 6, 2, pal::Steel);
  Box(c, 8, 2, 1, 2, pal::Red[3]);
  c.Set(9, 2, pal::Red[2]);
  c.Set(9, 3, pal::Red[1]);
  Box(c, 2, 1, 2, 1, pal::DarkSteel[2]);
  Box(c, 2, 4, 2, 1, pal::DarkSteel[1]);
  c.Set(1, 1, pal::DarkSteel[2]);
  c.Set(1, 4, pal::DarkSteel[1]);
  c.Set(1, 2, Ink(255, 220, 120));
  c.Set(1, 3, Ink(240, 140, 40));
  c.Set(0, 2, Ink(230, 110, 30));
  c.Set(0, 3, Ink(180, 60, 20));
}

// Grenade: an opaque little capsule, ribbed, with its fuse cap.
void PaintGrenade(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  Fill(c, Ink(pal::Outline));
  Bar(c, 1, 0, 7, 4, pal::Olive);
  for (int x = 2; x <= 6; x += 2) c.Set(x, 1, pal::Olive[1]), c.Set(x, 2, pal::Olive[0]);
  Box(c, 8, 1, 2, 2, pal::Steel[3]);
  c.Set(9, 1, pal::Red[3]);
  c.Set(0, 0, Ink(pal::Outline));
  c.Set(0, 3, Ink(pal::Outline));
}

// Tracer of the heavy gun: white-hot head at the left, cooling to orange.
void PaintTracer(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  const Rgb row0[5] = {{255, 255, 240}, {255, 250, 170}, {255, 220, 100}, {250, 170, 60}, {200, 110, 40}};
  for (int x = 0; x < 5; ++x) c.Set(x, 0, Ink(row0[x])), c.Set(x, 1, Ink(row0[x] * 0.8f));
}

// A spark of the rail beam.
void PaintRailSpark(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  c.Set(1, 0, Ink(Coil.C[2]));
  c.Set(0, 1, Ink(Coil.C[2]));
  c.Set(2, 1, Ink(Coil.C[2]));
  c.Set(1, 2, Ink(Coil.C[2]));
  c.Set(1, 1, Ink(255, 255, 255));
}

// The orb of the orb gun: a green ball of charge with a white core and a halo.
void PaintOrb(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      float dx = x + 0.5f - 10, dy = y + 0.5f - 10, d = std::sqrt(dx * dx + dy * dy) / 9.5f;
      if (d > 1) continue;
      float swirl = 0.5f + 0.5f * std::sin(std::atan2(dy, dx) * 3 + d * 9);
      float core = std::max(0.0f, 1 - d * 1.6f), halo = (1 - d) * (0.5f + 0.5f * swirl);
      float v = std::min(1.0f, core + halo * 0.8f);
      Rgb col = Mix(Rgb{20, 120, 30}, Rgb{150, 255, 120}, v);
      if (core > 0.7f) col = Mix(col, {255, 255, 255}, (core - 0.7f) * 3);
      uint16_t p = Glow(col * std::min(1.0f, v * 1.6f + 0.1f));
      if (p) c.Set(x, y, p);
    }
}

const Painter Items[] = {
    {"w0", PaintWeapon, 0},          {"w1", PaintWeapon, 1},
    {"w2", PaintWeapon, 2},          {"w3", PaintWeapon, 3},
    {"w4", PaintWeapon, 4},          {"w5", PaintWeapon, 5},
    {"w6", PaintWeapon, 6},          {"w7", PaintWeapon, 7},
    {"w8", PaintWeapon, 8},          {"w9", PaintWeapon, 9},
    {"ww0", PaintWeapon, 100},       {"ww1", PaintWeapon, 101},
    {"ww2", PaintWeapon, 102},       {"ww3", PaintWeapon, 103},
    {"ww4", PaintWeapon, 104},       {"ww5", PaintWeapon, 105},
    {"ww6", PaintWeapon, 106},       {"ww7", PaintWeapon, 107},
    {"ww8", PaintWeapon, 108},       {"ww9", PaintWeapon, 109},
    {"w2a", PaintWeapon, 12},        {"w3a", PaintWeapon, 13},
    {"w4a", PaintWeapon, 14},        {"w5a", PaintWeapon, 15},
    {"ww2a", PaintWeapon, 112},      {"ww3a", PaintWeapon, 113},
    {"ww4a", PaintWeapon, 114},      {"ww5a", PaintWeapon, 115},
    {"ws4", PaintWeapon, 4},         {"ws6", PaintWeapon, 6},
    {"ws8", PaintShineSheet, 8},     {"ws9", PaintShineSheet, 9},
    {"weaps", PaintWeaponIcons, 0},  {"rll", PaintRocket, 0},
    {"granade", PaintGrenade, 0},    {"hh", PaintTracer, 0},
    {"railfire", PaintRailSpark, 0}, {"bfg", PaintOrb, 0},
};

}  // namespace

const PainterList WeaponArt = {Items, static_cast<int>(std::size(Items))};

}  // namespace art
