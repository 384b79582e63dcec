// The ten weapons in hand (facing right, held at the picture centre, muzzle at the right end),
// their firing looks, the pickup versions, the panel icons, and what they shoot.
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

// Each picture turns about its centre, which the fighter holds at the shoulder just under the
// helmet. Whatever lies within nine columns of the centre sweeps across the head at some aim, so
// there every gun stays slim and keeps to the centre row and below (the side away from the head
// at every aim); bulk goes to the muzzle end or the butt, past the head's reach. Weapons 2 and 3
// are painted 36 wide and shown squeezed to 30, so their details are at least two columns wide;
// weapons that flash leave the last columns free for the flame.
void PaintWeaponShape(const Canvas& c, int weapon, bool firing) {
  const Ramp& S = pal::Steel;
  const Ramp& D = pal::DarkSteel;
  const Ramp& W = pal::Wood;
  switch (weapon) {
    case 0: {  // orb cannon: a power cell at the butt, a slim conduit, the glowing chamber and a
      // forked emitter out front
      Bar(c, 4, 4, 5, 4, D);
      Box(c, 5, 5, 3, 1, Energy[3]);
      Bar(c, 9, 5, 14, 3, S);
      Box(c, 11, 6, 10, 1, Energy[1]);
      Box(c, 13, 6, 4, 1, Energy[3]);
      Bar(c, 23, 2, 5, 6, Energy);
      Rings(c, 24, 26, 2, 2, 6, Energy[1]);
      Bar(c, 28, 2, 2, 2, S);
      Bar(c, 28, 6, 2, 2, S);
      Box(c, 28, 4, 1, 2, Energy[4]);
      Box(c, 29, 4, 1, 2, Ink(255, 255, 230));
      break;
    }
    case 1: {  // bolt pistol: a short slide with a glowing cell and a slim barrel
      Bar(c, 13, 4, 10, 2, S);
      Box(c, 15, 4, 5, 1, pal::Gold[4]);
      Bar(c, 23, 4, 5, 2, D);
      Box(c, 23, 3, 3, 1, D[2]);
      Box(c, 28, 4, 1, 2, pal::Gold[3]);
      Box(c, 15, 6, 3, 1, pal::Leather[2]);
      c.Set(18, 6, D[1]);
      break;
    }
    case 2: {  // shotgun: wooden stock, one barrel over a wooden pump
      Box(c, 8, 3, 2, 1, W[2]);
      Box(c, 8, 4, 8, 1, W[3]);
      Box(c, 8, 5, 8, 1, W[2]);
      Box(c, 8, 6, 5, 1, W[1]);
      Bar(c, 16, 4, 6, 2, S);
      Box(c, 17, 6, 3, 1, D[1]);
      Box(c, 22, 4, 10, 1, D[2]);
      Box(c, 22, 5, 4, 1, S[2]);
      Bar(c, 26, 5, 5, 2, W);
      Box(c, 31, 5, 1, 1, S[2]);
      Box(c, 32, 3, 1, 2, S[4]);
      if (firing) Flash(c, 33, 4.0f, 3);
      break;
    }
    case 3: {  // double shotgun: a heavy stock, two barrels stacked, no pump
      Box(c, 7, 3, 2, 4, W[1]);
      Box(c, 9, 4, 7, 1, W[3]);
      Box(c, 9, 5, 7, 1, W[2]);
      Box(c, 9, 6, 5, 1, W[1]);
      Bar(c, 16, 4, 5, 3, S);
      Box(c, 17, 5, 2, 1, pal::Gold[3]);
      Box(c, 21, 4, 10, 1, D[3]);
      Box(c, 21, 5, 10, 1, D[1]);
      Bar(c, 22, 6, 6, 1, W);
      Box(c, 30, 3, 2, 4, S[3]);
      c.Set(31, 4, D[0]);
      c.Set(31, 5, D[0]);
      if (firing) Flash(c, 32, 4.0f, 4), Flash(c, 32, 5.0f, 4);
      break;
    }
    case 4: {  // machine gun: skeleton stock, slim body, brass magazine, thin barrel
      Box(c, 6, 2, 5, 1, D[2]);
      Box(c, 6, 3, 1, 1, D[1]);
      Box(c, 6, 4, 5, 1, D[1]);
      Bar(c, 11, 2, 10, 2, S);
      Box(c, 16, 4, 3, 1, pal::Brass[3]);
      Box(c, 12, 4, 2, 1, pal::Leather[2]);
      Bar(c, 21, 2, 2, 2, D);
      Box(c, 23, 3, 3, 1, S[3]);
      c.Set(24, 2, D[2]);
      c.Set(26, 3, S[4]);
      if (firing) Flash(c, 27, 3.0f, 3);
      break;
    }
    case 5: {  // spinning gun: a motor housing at the shoulder, a waist of two barrels, then the
      // clamped cluster of barrel ends out at the muzzle
      Bar(c, 7, 3, 8, 3, D);
      Box(c, 9, 4, 3, 1, D[3]);
      Box(c, 10, 5, 4, 1, pal::Brass[3]);
      c.Set(10, 5, pal::Brass[4]);
      for (int y = 3; y <= 4; ++y) Box(c, 15, y, 8, 1, y == (firing ? 4 : 3) ? S[3] : S[1]);
      Box(c, 19, 3, 1, 3, D[2]);
      for (int y = 1; y <= 5; ++y) {
        bool lit = ((y + (firing ? 1 : 0)) % 2) == 1;
        Box(c, 23, y, 3, 1, lit ? S[3] : S[1]);
      }
      Box(c, 23, 1, 1, 5, D[2]);
      Box(c, 26, 1, 1, 5, S[4]);
      if (firing) Flash(c, 27, 3.0f, 3);
      break;
    }
    case 6: {  // grenade launcher: a wooden stock, a slim olive body, a fat ribbed barrel
      Box(c, 7, 2, 5, 1, W[3]);
      Box(c, 7, 3, 5, 1, W[2]);
      Box(c, 7, 4, 3, 1, W[1]);
      Bar(c, 12, 2, 5, 3, pal::Olive);
      Box(c, 13, 4, 2, 1, pal::Leather[2]);
      Bar(c, 17, 2, 7, 2, pal::Olive);
      Bar(c, 24, 0, 4, c.H, pal::Olive);
      Rings(c, 25, 27, 2, 0, c.H, pal::Olive[0]);
      Bar(c, 28, 0, 1, c.H, S);
      c.Set(28, 2, Ink(pal::Outline));
      break;
    }
    case 7: {  // rocket launcher: a long shoulder tube, flared at both ends, warhead showing
      Bar(c, 7, 4, 20, 3, pal::Olive);
      Bar(c, 4, 3, 3, 5, D);
      Bar(c, 27, 2, 2, 6, D);
      Box(c, 29, 4, 1, 2, pal::Red[3]);
      Box(c, 19, 4, 2, 3, pal::Gold[2]);
      Box(c, 19, 4, 2, 1, pal::Gold[4]);
      Box(c, 24, 3, 2, 1, D[2]);
      Box(c, 11, 7, 3, 1, pal::Leather[2]);
      break;
    }
    case 8: {  // heavy gun: a big receiver fed from a brass box, a holed cooling jacket
      Bar(c, 5, 4, 3, 3, D);
      Bar(c, 8, 4, 12, 3, S);
      Box(c, 11, 7, 6, 1, pal::Brass[2]);
      Box(c, 11, 7, 2, 1, pal::Brass[4]);
      Bar(c, 20, 4, 8, 3, D);
      for (int x = 21; x <= 26; x += 2) Box(c, x, 5, 1, 1, D[0]);
      Bar(c, 28, 3, 2, 5, S);
      break;
    }
    default: {  // rail gun: a slim body and two long rails with the charge glowing between them,
      // wound with tall coils out where they clear the head
      Bar(c, 5, 4, 4, 3, D);
      Bar(c, 9, 4, 8, 3, S);
      Box(c, 11, 5, 3, 1, Coil[4]);
      Box(c, 17, 4, 12, 1, S[3]);
      Box(c, 17, 6, 12, 1, S[1]);
      Box(c, 17, 5, 11, 1, Coil[2]);
      c.Set(20, 5, Coil[4]);
      for (int x = 24; x <= 28; x += 2)
        for (int y = 2; y <= 6; ++y) c.Set(x, y, Coil[y <= 3 ? 4 : y == 4 ? 3 : 1]);
      Box(c, 29, 5, 1, 1, Coil[4]);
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

// Sizes of the weapon pictures "w0".."w9".
const int Widths[10] = {30, 30, 36, 36, 30, 30, 30, 30, 30, 30};
const int Heights[10] = {8, 7, 7, 7, 5, 6, 5, 8, 8, 7};

// The columns a weapon's ink spans, first and one past the last.
void InkedColumns(const Surface& s, int& first, int& end) {
  first = s.Width(), end = 0;
  for (int x = 0; x < s.Width(); ++x)
    for (int y = 0; y < s.Height(); ++y)
      if (s.GetPixel(x, y)) first = std::min(first, x), end = x + 1;
}

// The game draws a pickup picture 7 pixels left of its cell's centre (the in-hand pictures it
// shares hold the gun ahead of their middle), so a gun of its own is centred on that spot and
// laid on the picture's bottom row, the side nearest the floor.
void PaintPickup(const CatalogueEntry&, Surface& pic, int weapon) {
  Surface full(Widths[weapon], Heights[weapon]);
  PaintWeaponShape(Whole(full), weapon, false);
  int first, end;
  InkedColumns(full, first, end);
  int left = std::clamp(pic.Width() / 2 + 7 - (end - first) / 2, 0, pic.Width() - (end - first));
  CopyInto(Whole(pic), Whole(full), left - first, pic.Height() - full.Height());
}

// Slot numbers of the weapon icons: 3 x 5 digits, small enough to sit above the gun.
const char* const SmallDigits[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001010010010", "111101111101111", "111101111001111",
};

void SmallDigit(const Canvas& c, int x, int y, int d, uint16_t ink, uint16_t shadow) {
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 15; ++i)
      if (SmallDigits[d][i] == '1') c.Set(x + i % 3 + (1 - pass), y + i / 3 + (1 - pass), pass ? ink : shadow);
}

// Weapon icons of the status panel: the weapon squeezed into a sunken slot, its number engraved
// in the top corner, clear of the gun. The last icon is the empty slot.
void PaintWeaponIcons(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) c.Set(x, y, PanelColour(x + 300, y + 1));
    Plate(c, 0, 1, c.W, c.H - 2, 2, pal::DarkSteel, true);
    if (n > 9) {
      Box(c, 8, 9, 8, 1, pal::DarkSteel[3]);
      continue;
    }
    SmallDigit(c, 3, 3, n, pal::Gold[4], pal::DarkSteel[0]);
    Surface full(Widths[n], Heights[n]);
    PaintWeaponShape(Whole(full), n, false);
    // Drop evenly spread columns (no blur) to fit 20 pixels, under the number.
    int first, end, rowFirst = full.Height(), rowEnd = 0;
    InkedColumns(full, first, end);
    for (int y = 0; y < full.Height(); ++y)
      for (int x = 0; x < full.Width(); ++x)
        if (full.GetPixel(x, y)) rowFirst = std::min(rowFirst, y), rowEnd = y + 1;
    // The gun's ink, not its picture, is centred in the slot below the number.
    int w = 20, top = 9 + (8 - (rowEnd - rowFirst)) / 2 - rowFirst;
    for (int x = 0; x < w; ++x) {
      int sx = first + x * (end - first) / w;
      for (int y = 0; y < Heights[n]; ++y)
        if (uint16_t p = full.GetPixel(sx, y)) c.Set(2 + x, top + y, p);
    }
  }
}

// ---- what the weapons shoot -----------------------------------------------------------------

// Rocket, nose to the right: a pale body that shows against any wall, a red warhead, dark fins,
// and a white-hot exhaust whose flame spreads behind it, so it reads at 1x as it flies.
void PaintRocket(const CatalogueEntry&, Surface& pic, int) {
  Stamp(Whole(pic), 0, 0,
        {
            "...ff.....",
            ".o.FFk....",
            "oyWsLLLLRr",
            "oyWsBBBBRd",
            ".o.FFk....",
            "...ff.....",
        },
        {{'o', Glow({220, 90, 20})},
         {'y', Ink(255, 200, 60)},
         {'W', Ink(255, 250, 210)},
         {'s', pal::DarkSteel[2]},
         {'L', pal::Steel[4]},
         {'B', pal::Steel[2]},
         {'R', pal::Red[3]},
         {'r', pal::Red[2]},
         {'d', pal::Red[0]},
         {'F', pal::Red[1]},
         {'f', pal::DarkSteel[1]},
         {'k', pal::Steel[1]}});
}

// Grenade: a round olive body, lit on top and grooved underneath, a steel fuse head with its
// lever along the top and a brass pin ring. The picture is opaque, so its corners take the outline colour.
void PaintGrenade(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  Fill(c, Ink(pal::Outline));
  Stamp(c, 0, 0,
        {
            "..hLLGhlS.",
            ".hLGGgGOsb",
            ".gGgGgdOsb",
            "..hdhdhO..",
        },
        {{'L', pal::Olive[4]},
         {'G', pal::Olive[3]},
         {'g', pal::Olive[2]},
         {'d', pal::Olive[0]},
         {'h', pal::Olive[1]},
         {'O', pal::DarkSteel[2]},
         {'S', pal::Steel[4]},
         {'l', pal::Steel[3]},
         {'s', pal::Steel[2]},
         {'b', pal::Brass[3]}});
}

// Tracer of the heavy gun: the picture flies tail first (x grows against the flight), so the
// white-hot head is at the left, cooling to orange and red along the streak.
void PaintTracer(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  const Rgb row0[5] = {{255, 255, 240}, {255, 248, 180}, {255, 214, 90}, {240, 150, 40}, {170, 70, 20}};
  const Rgb row1[5] = {{255, 240, 200}, {255, 210, 110}, {230, 160, 50}, {190, 100, 30}, {120, 44, 14}};
  for (int x = 0; x < 5; ++x) c.Set(x, 0, Ink(row0[x])), c.Set(x, 1, Ink(row1[x]));
}

// A spark of the rail beam: a white core in a blue cross, the corners a faint blue.
void PaintRailSpark(const CatalogueEntry&, Surface& pic, int) {
  Stamp(Whole(pic), 0, 0, {"dcd", "cWc", "dcd"},
        {{'W', Ink(255, 255, 255)}, {'c', Ink(Coil.C[3])}, {'d', Glow(Coil.C[0] * 0.7f)}});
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
    {"w0", PaintWeapon, 0},          {"w1", PaintWeapon, 1},     {"w2", PaintWeapon, 2},       {"w3", PaintWeapon, 3},
    {"w4", PaintWeapon, 4},          {"w5", PaintWeapon, 5},     {"w6", PaintWeapon, 6},       {"w7", PaintWeapon, 7},
    {"w8", PaintWeapon, 8},          {"w9", PaintWeapon, 9},     {"ww0", PaintWeapon, 100},    {"ww1", PaintWeapon, 101},
    {"ww2", PaintWeapon, 102},       {"ww3", PaintWeapon, 103},  {"ww4", PaintWeapon, 104},    {"ww5", PaintWeapon, 105},
    {"ww6", PaintWeapon, 106},       {"ww7", PaintWeapon, 107},  {"ww8", PaintWeapon, 108},    {"ww9", PaintWeapon, 109},
    {"w2a", PaintWeapon, 12},        {"w3a", PaintWeapon, 13},   {"w4a", PaintWeapon, 14},     {"w5a", PaintWeapon, 15},
    {"ww2a", PaintWeapon, 112},      {"ww3a", PaintWeapon, 113}, {"ww4a", PaintWeapon, 114},   {"ww5a", PaintWeapon, 115},
    {"ws4", PaintPickup, 4},         {"ws6", PaintPickup, 6},    {"ws8", PaintShineSheet, 8},  {"ws9", PaintShineSheet, 9},
    {"weaps", PaintWeaponIcons, 0},  {"rll", PaintRocket, 0},    {"granade", PaintGrenade, 0}, {"hh", PaintTracer, 0},
    {"railfire", PaintRailSpark, 0}, {"bfg", PaintOrb, 0},
};

}  // namespace

const PainterList WeaponArt = {Items, static_cast<int>(std::size(Items))};

}  // namespace art
