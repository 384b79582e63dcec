// Things in the arena: health kits, armour, ammunition, the two power-ups, flags, control
// points, altars, the markers of the team games, and the doors with their buttons.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "assets/art_draw.h"

namespace art {
namespace {

const Ramp White = MakeRamp({150, 156, 170}, {214, 218, 226}, {244, 246, 250});
const Ramp GreenFire = MakeRamp({20, 90, 20}, {60, 200, 50}, {180, 255, 140});
const Ramp RedFire = MakeRamp({130, 20, 10}, {230, 80, 20}, {255, 200, 90});
const Ramp ArmourKinds[3] = {
    MakeRamp({30, 90, 50}, {60, 160, 80}, {140, 220, 130}),
    MakeRamp({130, 100, 20}, {210, 176, 50}, {250, 230, 120}),
    MakeRamp({120, 24, 30}, {196, 54, 50}, {246, 130, 110}),
};

void PanelBackground(const Canvas& c, int row0) {
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) c.Set(x, y, PanelColour(x + 200, y + row0));
}

// A red cross of arm thickness t centred in the box (x, y, w, h).
void Cross(const Canvas& c, int x, int y, int w, int h, int t, const Ramp& r) {
  int cx = x + (w - t) / 2, cy = y + (h - t) / 2;
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = cx; xx < cx + t; ++xx) c.Set(xx, yy, r[xx == cx ? 3 : 2]);
  for (int xx = x; xx < x + w; ++xx)
    for (int yy = cy; yy < cy + t; ++yy) c.Set(xx, yy, r[yy == cy ? 3 : 2]);
}

// A first-aid box filling the canvas: white with a bevel, a red cross, dark corners.
void AidBox(const Canvas& c, int x, int y, int w, int h, int cross) {
  Box(c, x, y, w, h, White[2]);
  for (int i = 0; i < w; ++i) c.Set(x + i, y, White[4]), c.Set(x + i, y + h - 1, White[0]);
  for (int i = 0; i < h; ++i) c.Set(x, y + i, White[3]), c.Set(x + w - 1, y + i, White[1]);
  Cross(c, x + 1, y + 1, w - 2, h - 2, cross, pal::Red);
  uint16_t dark = Ink(pal::Outline);
  c.Set(x, y, dark), c.Set(x + w - 1, y, dark), c.Set(x, y + h - 1, dark), c.Set(x + w - 1, y + h - 1, dark);
}

void PaintSmallKit(const CatalogueEntry& e, Surface& pic, int) {
  Canvas c = Whole(pic);
  AidBox(c, 0, 0, e.Width, e.Height, e.Width >= 9 ? 3 : 1);
  if (e.Width >= 9) Box(c, 3, 0, 3, 1, pal::Red[1]);  // the handle's clasp
}

// The big health: a white sphere with a red cross, lit like everything else.
void PaintMegaHealth(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  Ball(c, 6, 6, 5.6f, White);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool arm = (x >= 5 && x <= 6 && y >= 2 && y <= 9) || (y >= 5 && y <= 6 && x >= 2 && x <= 9);
      if (arm && c.Inked(x, y)) c.Set(x, y, pal::Red[(x + y) < 11 ? 3 : 2]);
    }
  c.Set(3, 3, White[4]);
  Outline(c, Ink(pal::Outline));
}

void PaintHealthIcon(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  PanelBackground(c, 1);
  Plate(c, 1, 1, 16, 16, 3, White, false);
  Cross(c, 3, 3, 12, 12, 4, pal::Red);
}

}  // namespace

void PaintVest(const Canvas& c, int kind) {
  const Ramp& r = ArmourKinds[std::clamp(kind, 1, 3) - 1];
  auto half = [](float v) {
    if (v < 0.28f) return 0.47f;
    if (v < 0.58f) return 0.34f;
    return 0.34f - (v - 0.58f) * 0.18f;
  };
  auto inside = [&](float u, float v) {
    if (v < 0.04f || v > 0.97f) return false;
    float du = std::fabs(u - 0.5f);
    if (du > half(v)) return false;
    return !(du < 0.17f && v < 0.2f + (0.17f - du) * 0.6f);  // the neck opening
  };
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      float u = (x + 0.5f) / c.W, v = (y + 0.5f) / c.H;
      if (!inside(u, v)) continue;
      float side = (u - 0.5f) / half(v);
      float lvl = 0.62f - 0.32f * side - 0.18f * v;
      float du = 1.0f / c.W, dv = 1.0f / c.H;
      if (!inside(u - du, v) || !inside(u, v - dv)) lvl += 0.3f;
      if (!inside(u + du, v) || !inside(u, v + dv)) lvl -= 0.35f;
      // Plates: a middle seam and two bands across the belly.
      if (std::fabs(u - 0.5f) < du * 0.6f && v > 0.3f) lvl -= 0.3f;
      if (std::fabs(v - 0.62f) < dv * 0.6f || std::fabs(v - 0.82f) < dv * 0.6f) lvl -= 0.25f;
      c.Set(x, y, r.At(lvl));
    }
  Outline(c, Ink(pal::Outline));
}

void PaintAmmo(const Canvas& c, int kind) {
  // Drawn on a 15-pixel design grid, centred in larger canvases.
  int ox = (c.W - 15) / 2, oy = (c.H - 15) / 2;
  Canvas g{c.S, c.X0 + ox, c.Y0 + oy, 15, 15};
  switch (kind) {
    case 1:  // shotgun shells, red with brass heads
      for (int i = 0; i < 3; ++i) {
        int x = 2 + i * 4, top = 3 + (i == 1 ? -1 : 0);
        for (int y = top; y < 10; ++y)
          for (int u = 0; u < 3; ++u) g.Set(x + u, y, pal::Red[u == 0 ? 3 : u == 1 ? 2 : 1]);
        for (int y = 10; y < 13; ++y)
          for (int u = 0; u < 3; ++u) g.Set(x + u, y, pal::Brass[u == 0 ? 4 : u == 1 ? 3 : 1]);
      }
      break;
    case 2:  // a box of rifle rounds
      for (int i = 0; i < 4; ++i) {
        int x = 2 + i * 3;
        g.Set(x, 2, pal::Orange[3]), g.Set(x + 1, 2, pal::Orange[2]);
        for (int y = 3; y < 8; ++y) g.Set(x, y, pal::Brass[4]), g.Set(x + 1, y, pal::Brass[2]);
      }
      Bevel(g, 1, 7, 13, 6, pal::Olive);
      Box(g, 4, 9, 7, 2, pal::Olive[1]);
      break;
    case 3:  // two hand grenades
      for (int i = 0; i < 2; ++i) {
        float x = 4.5f + i * 6, y = 8.5f + (i ? 0.5f : 0);
        Ball(g, x, y, 3.6f, pal::Olive);
        Box(g, static_cast<int>(x) - 1, static_cast<int>(y) - 5, 3, 2, pal::Steel[3]);
        g.Set(static_cast<int>(x) + 2, static_cast<int>(y) - 5, pal::Steel[4]);
        g.Set(static_cast<int>(x) - 1, static_cast<int>(y), pal::Olive[1]);
        g.Set(static_cast<int>(x) + 1, static_cast<int>(y), pal::Olive[1]);
      }
      break;
    case 4:  // two rockets standing nose up
      for (int i = 0; i < 2; ++i) {
        int x = 3 + i * 6;
        g.Set(x + 1, 1, pal::Red[3]);
        Box(g, x, 2, 3, 2, pal::Red[2]);
        g.Set(x, 2, pal::Red[3]);
        for (int y = 4; y < 11; ++y) g.Set(x, y, pal::Steel[4]), g.Set(x + 1, y, pal::Steel[2]), g.Set(x + 2, y, pal::Steel[1]);
        Box(g, x - 1, 10, 1, 3, pal::DarkSteel[2]);
        Box(g, x + 3, 10, 1, 3, pal::DarkSteel[1]);
        Box(g, x, 11, 3, 2, pal::DarkSteel[2]);
      }
      break;
    case 5:  // rail slugs: a case with glowing blue rods
      Bevel(g, 1, 3, 13, 10, pal::DarkSteel);
      for (int i = 0; i < 4; ++i)
        for (int y = 4; y < 12; ++y) g.Set(3 + i * 3, y, pal::Cyan[y < 6 ? 4 : 3]), g.Set(4 + i * 3, y, pal::Cyan[2]);
      break;
    default:  // an energy cell: a canister with a green window
      Bevel(g, 3, 2, 9, 11, pal::Steel);
      Box(g, 6, 1, 3, 1, pal::Steel[3]);
      Box(g, 5, 4, 5, 7, Ink(20, 70, 20));
      for (int y = 6; y < 11; ++y) Box(g, 5, y, 5, 1, y == 6 ? pal::Green[4] : pal::Green[3]);
      break;
  }
  Outline(c, Ink(pal::Outline));
}

namespace {

void PaintArmourPickup(const CatalogueEntry&, Surface& pic, int kind) { PaintVest(Canvas{&pic, 1, 1, 13, 13}, kind); }

void PaintArmourIcon(const CatalogueEntry&, Surface& pic, int kind) { PaintVest(Canvas{&pic, 1, 1, 18, 17}, kind); }

void PaintAmmoPickup(const CatalogueEntry&, Surface& pic, int kind) { PaintAmmo(Whole(pic), kind); }

void PaintAmmoIcons(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    PanelBackground(c, 0);
    Surface icon(20, 20);
    PaintAmmo(Whole(icon), n + 1);
    CopyInto(c, Whole(icon));
  }
}

// Quad damage: a blue orb with four spikes that reach out and glow brighter frame by frame.
void PaintQuad(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    float reach = 4.2f + n * 0.25f, glow = 0.5f + n * 0.06f;
    float turn = n * 3.14159f / 32;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 15; ++x) {
        float dx = x + 0.5f - 7.5f, dy = y + 0.5f - 7.5f;
        float u = dx * std::cos(turn) + dy * std::sin(turn), v = -dx * std::sin(turn) + dy * std::cos(turn);
        float star = std::min(std::fabs(u) * 4 + std::fabs(v), std::fabs(v) * 4 + std::fabs(u));
        if (star < reach) c.Set(x, y, Ink(Mix(Rgb{40, 70, 200}, Rgb{180, 210, 255}, glow * (1 - star / (reach * 1.25f)))));
      }
    Ball(c, 7.5f, 7.5f, 3.6f, pal::Blue);
    c.Set(7, 7, Ink(220, 235, 255));
    Outline(c, Ink(10, 14, 50));
  }
}

// Invulnerability: a golden orb inside a halo that turns from edge-on to open.
void PaintGod(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    float open = 0.15f + n * 0.11f;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 15; ++x) {
        float dx = (x + 0.5f - 7.5f) / 5.9f, dy = (y + 0.5f - 7.5f) / (5.9f * open);
        float d = dx * dx + dy * dy;
        if (d <= 1.0f && d >= 0.55f) c.Set(x, y, pal::Gold[dy < 0 ? 4 : 2]);
      }
    Ball(c, 7.5f, 7.5f, 3.8f, pal::Gold);
    // The front half of the halo passes over the orb.
    for (int x = 0; x < 15; ++x)
      for (int y = 8; y < 15; ++y) {
        float dx = (x + 0.5f - 7.5f) / 5.9f, dy = (y + 0.5f - 7.5f) / (5.9f * open);
        float d = dx * dx + dy * dy;
        if (d <= 1.0f && d >= 0.55f) c.Set(x, y, pal::Gold[3]);
      }
    Outline(c, Ink(60, 36, 6));
  }
}

// A team flag on a pole, its cloth waving in eight steps.
void WavingFlag(const Canvas& c, int pole, int top, int clothW, int clothH, float phase, const Ramp& team, int dir) {
  for (int y = top; y < c.H; ++y) c.Set(pole, y, pal::Wood[3]), c.Set(pole + dir, y, pal::Wood[1]);
  c.Set(pole, top - 1, pal::Gold[4]);
  c.Set(pole + dir, top - 1, pal::Gold[2]);
  for (int i = 1; i <= clothW; ++i) {
    float a = i * 0.75f - phase;
    int off = static_cast<int>(std::lround(std::sin(a) * (0.4f + i * 0.12f)));
    float slope = std::cos(a);
    int x = pole + dir * (i + 1);
    int h = clothH - (i > clothW - 2 ? 1 : 0);
    for (int v = 0; v < h; ++v) {
      float lvl = 0.55f + 0.35f * slope - (v == h - 1 ? 0.25f : 0) + (v == 0 ? 0.15f : 0);
      // A big flag wears a round gold badge that rides the wave with the cloth.
      int bu = i - 4, bv = v - 2;
      bool badge = clothW >= 9 && bu >= 0 && bu <= 2 && bv >= 0 && bv <= 2 && !(bu != 1 && bv != 1);
      c.Set(x, top + off + v, badge ? pal::Gold.At(std::max(lvl, 0.55f) + 0.1f) : team.At(lvl));
    }
  }
  Outline(c, Ink(pal::Outline));
}

void PaintFlags(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    WavingFlag(c, 1, 2, 11, 7, (n % 8) * 3.14159f / 4, pal::Team(n / 8), 1);
  }
}

// A captured flag carried on the back: the pole leans back and the cloth streams behind.
void PaintCarriedFlags(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    bool right = n % 2 == 0;
    Surface tmp(20, 15);
    Canvas t = Whole(tmp);
    Line(t, 15, 14, 13, 1, pal::Wood[3]);
    Line(t, 16, 14, 14, 1, pal::Wood[1]);
    t.Set(13, 0, pal::Gold[4]);
    for (int i = 0; i < 10; ++i) {
      float a = i * 0.8f;
      int x = 12 - i, top = 2 + i / 4 + static_cast<int>(std::lround(std::sin(a) * 0.9f));
      int h = i > 7 ? 4 : 5;
      for (int v = 0; v < h; ++v) t.Set(x, top + v, pal::Team(n / 2).At(0.6f + 0.3f * std::cos(a) - v * 0.06f));
    }
    Outline(t, Ink(pal::Outline));
    if (right) CopyInto(c, t);
    else MirrorInto(c, t, 19);
  }
}

void PaintSmallFlag(const CatalogueEntry&, Surface& pic, int arg) {
  int team = arg / 10, phase = arg % 10;
  WavingFlag(Whole(pic), 1, 2, 6, 5, phase * 1.6f, pal::Team(team - 1), 1);
}

// Control point pads: a steel plinth carrying a faceted crystal that brightens in five steps and
// lifts a pixel at its brightest; the plinth's lamps show the owner too. Rows: neutral, green, red.
void PaintPointPads(const CatalogueEntry& e, Surface& pic, int) {
  static const Ramp Neutral = MakeRamp({96, 102, 118}, {170, 176, 190}, {236, 240, 248});
  const Ramp* owners[3] = {&Neutral, &pal::Green, &pal::Red};
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    const Ramp& r = *owners[n / 5];
    int phase = n % 5;
    Bevel(c, 1, 8, 8, 2, pal::Steel);
    Box(c, 2, 7, 6, 1, pal::DarkSteel[2]);
    for (int x = 2; x < 8; x += 2) c.Set(x, 8, phase >= 2 ? r[4] : r[2]);
    int lift = phase >= 3 ? 1 : 0;
    // A diamond 7 wide: three rows of crown, four of pavilion down to a point.
    const int halfW[7] = {1, 2, 3, 3, 2, 1, 0};
    for (int y = 0; y < 7; ++y)
      for (int dx = -halfW[y]; dx <= halfW[y]; ++dx) {
        int x = 4 + dx + (dx > 0 ? 1 : 0) - (halfW[y] == 0 ? 0 : 0);
        float lvl = 0.25f + phase * 0.12f + (dx < 0 ? 0.25f : dx == 0 ? 0.1f : -0.15f) + (y < 3 ? 0.15f : 0);
        c.Set(x, y + 1 - lift, r.At(lvl));
        if (dx == 0) c.Set(x + 1, y + 1 - lift, r.At(lvl - 0.1f));
      }
    c.Set(3, 2 - lift, r[4]);
    if (phase >= 3) c.Set(3, 3 - lift, Ink(255, 255, 255));
    Outline(c, Ink(pal::Outline));
  }
}

// Altars of the heads game: a stone pedestal over the team's pad with a fire in the team's
// colour, flickering over eight frames; the pad sits under the left ten columns.
void PaintAltars(const CatalogueEntry& e, Surface& pic, int) {
  static const Ramp Stone = MakeRamp({60, 60, 70}, {110, 108, 116}, {170, 166, 170});
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    const Ramp& fire = n < 8 ? GreenFire : RedFire;
    int phase = n % 8;
    Bevel(c, 0, 16, 11, 4, Stone);
    Bevel(c, 2, 12, 7, 4, Stone);
    Box(c, 3, 13, 1, 2, Stone[4]);
    Bevel(c, 0, 9, 11, 3, Stone);
    Box(c, 1, 9, 9, 1, Ink(40, 30, 24));  // the bowl's mouth
    float a = phase * 3.14159f / 4;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 11; ++x) {
        float h = (y + 1) / 9.0f;  // 0 at the tip, 1 at the bowl
        float sway = std::sin(y * 0.8f + a) * (1 - h) * 1.4f;
        float half = 0.7f + 4.0f * std::sqrt(h) * (0.9f + 0.1f * std::sin(a * 2 + y));
        float d = std::fabs(x + 0.5f - 5.5f - sway) / half;
        // Tongues: the outer columns stop lower, by turns.
        float tongue = 0.5f + 0.5f * std::sin(x * 2.1f + a * 2);
        if (d > 1 || (d > 0.45f && y < 1 + 3 * tongue)) continue;
        float heat = (1 - d) * (0.45f + 0.55f * h);
        Rgb col = heat > 0.55f ? Mix(fire.C[4], {255, 255, 230}, std::min(1.0f, (heat - 0.55f) * 3))
                               : Mix(fire.C[1], fire.C[3], heat / 0.55f);
        c.Set(x, y, Ink(col));
      }
    Outline(c, Ink(pal::Outline));
  }
}

// Door cells. The slab is a ribbed shutter whose pattern repeats every 10 pixels, so a sliding
// door is the same pattern shifted by its opening, and the ribs climb as it opens. The tracks at
// both sides stay put, so an open doorway still shows where the door will come down. Frames
// 0..9: the bottom cell with that many rows open under the slab's striped lip; 10: an open cell,
// tracks only; 11..20: closed cells shifted by 0..9. The spare frame is a closed cell.
void PaintDoors(const CatalogueEntry& e, Surface& pic, int) {
  static const Ramp Paint = MakeRamp({70, 48, 22}, {172, 118, 40}, {238, 196, 104});
  auto slab = [&](int y, int x) -> uint16_t {
    int t = y % 5;  // two ribs per cell
    int shade = t == 0 ? 4 : t == 1 ? 3 : t == 2 ? 2 : t == 3 ? 1 : -1;
    if (shade < 0) return pal::DarkSteel[0];
    if (x == 1) shade = std::min(4, shade + 1);
    if (x == 8) shade = std::max(0, shade - 1);
    if (y % 10 == 7 && (x == 2 || x == 7)) return pal::DarkSteel[3];  // rivets on every other rib
    return Paint[shade];
  };
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    int open = n <= 9 ? n : n == 10 ? 10 : 0;
    int shift = n <= 9 ? n : n <= 20 ? n - 11 : 0;
    int lip = 10 - open;  // rows above this are slab
    for (int y = 0; y < 10; ++y) {
      bool bolt = y == 2 || y == 7;
      c.Set(0, y, bolt ? pal::Steel[4] : pal::DarkSteel[2]);
      c.Set(9, y, bolt ? pal::DarkSteel[2] : pal::DarkSteel[0]);
      if (y < lip)
        for (int x = 1; x < 9; ++x) c.Set(x, y, slab(y + shift, x));
    }
    if (n <= 9) {
      // The bottom edge of the slab: yellow and black stripes that ride with it, and a dark sill.
      for (int y = std::max(0, lip - 3); y < lip - 1; ++y)
        for (int x = 1; x < 9; ++x) c.Set(x, y, ((x + y - lip + 16) / 2) % 2 ? pal::Gold[3] : Ink(pal::Outline));
      if (lip >= 1)
        for (int x = 1; x < 9; ++x) c.Set(x, lip - 1, pal::DarkSteel[x == 1 ? 2 : 1]);
    }
  }
}

// Wall buttons: three kinds by colour, five mounts (left wall, ceiling, right wall, floor,
// free-standing), each released and pressed. A plate bolted to the surface carries a cap that
// stands out three pixels and sinks in when pressed, lighting up.
void PaintButtons(const CatalogueEntry& e, Surface& pic, int) {
  const Ramp* kinds[3] = {&pal::Red, &pal::Green, &pal::Cyan};
  for (int kind = 0; kind < 3; ++kind)
    for (int mount = 0; mount < 5; ++mount)
      for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas c = FrameOf(e, pic, kind * 10 + mount * 2 + pressed);
        const Ramp& k = *kinds[kind];
        const Ramp lit = MakeRamp(k.C[2], k.C[4], {255, 255, 235});
        const Ramp& cap = pressed ? lit : k;
        int reach = pressed ? 1 : 3;
        uint16_t lamp = pressed ? lit[4] : k[0];
        switch (mount) {
          case 0:  // on a wall to the left: plate on the left, cap pointing right
            Bevel(c, 0, 1, 3, 8, pal::Steel);
            c.Set(1, 2, pal::DarkSteel[1]), c.Set(1, 7, pal::DarkSteel[1]);
            Box(c, 3, 3, 1, 4, pal::DarkSteel[2]);
            Bevel(c, 4, 3, reach, 4, cap);
            c.Set(1, 4, lamp), c.Set(1, 5, lamp);
            break;
          case 1:  // hanging from the ceiling
            Bevel(c, 1, 0, 8, 3, pal::Steel);
            c.Set(2, 1, pal::DarkSteel[1]), c.Set(7, 1, pal::DarkSteel[1]);
            Box(c, 3, 3, 4, 1, pal::DarkSteel[2]);
            Bevel(c, 3, 4, 4, reach, cap);
            c.Set(4, 1, lamp), c.Set(5, 1, lamp);
            break;
          case 2:  // on a wall to the right
            Bevel(c, 7, 1, 3, 8, pal::Steel);
            c.Set(8, 2, pal::DarkSteel[1]), c.Set(8, 7, pal::DarkSteel[1]);
            Box(c, 6, 3, 1, 4, pal::DarkSteel[2]);
            Bevel(c, 6 - reach, 3, reach, 4, cap);
            c.Set(8, 4, lamp), c.Set(8, 5, lamp);
            break;
          case 3:  // on the floor
            Bevel(c, 1, 7, 8, 3, pal::Steel);
            c.Set(2, 8, pal::DarkSteel[1]), c.Set(7, 8, pal::DarkSteel[1]);
            Box(c, 3, 6, 4, 1, pal::DarkSteel[2]);
            Bevel(c, 3, 6 - reach, 4, reach, cap);
            c.Set(4, 8, lamp), c.Set(5, 8, lamp);
            break;
          default:  // free-standing: a round button in a bolted ring
            Ring(c, 5, 5, 3.0f, 4.8f, pal::Steel[2]);
            for (int i = 0; i < 10; ++i)
              for (int j = 0; j < 10; ++j)
                if (c.Get(i, j) == pal::Steel[2] && i + j < 9) c.Set(i, j, pal::Steel[3]);
            if (pressed) Ball(c, 5, 5, 2.4f, lit);
            else Ball(c, 5, 5, 3.0f, k);
            break;
        }
        Outline(c, Ink(pal::Outline));
      }
}

// Team markers of the set-up screen: a pennant arrow pointing down ("p") and a target ring
// ("m") in the team's colour, two phases each.
void PaintPointer(const CatalogueEntry&, Surface& pic, int arg) {
  Canvas c = Whole(pic);
  const Ramp& r = pal::Team(arg / 10 - 1);
  int bob = arg % 10 == 2 ? 2 : 0;
  for (int y = 0; y < 9; ++y)
    for (int x = 9 - (8 - y); x <= 10 + (8 - y); ++x) c.Set(x, 6 + y + bob, r.At(0.75f - y * 0.05f - (x > 10 ? 0.2f : 0)));
  Box(c, 8, 1 + bob, 4, 5, r[2]);
  Box(c, 8, 1 + bob, 1, 5, r[3]);
  Outline(c, Ink(pal::Outline));
}

void PaintTargetRing(const CatalogueEntry&, Surface& pic, int arg) {
  Canvas c = Whole(pic);
  const Ramp& r = pal::Team(arg / 10 - 1);
  float grow = arg % 10 == 2 ? 1.0f : 0.0f;
  Ring(c, 10, 10, 6.5f + grow, 8.5f + grow, r[2]);
  Ring(c, 10, 10, 7.5f + grow, 8.5f + grow, r[3]);
  Ball(c, 10, 10, 3.0f, r);
  Outline(c, Ink(pal::Outline));
}

// The arrow over a human player's head: lit along its top edge, a darker rim down its sides so
// it keeps a crisp point over any wall.
void PaintHumanMarker(const CatalogueEntry&, Surface& pic, int which) {
  const Ramp& r = which == 1 ? pal::Gold : pal::Cyan;
  Stamp(Whole(pic), 0, 0, {"dWWWWWWd", ".dLLLMd.", "..dMSd..", "...dd..."},
        {{'W', Ink(Mix(r.C[4], {255, 255, 255}, 0.5f))}, {'L', r[4]}, {'M', r[3]}, {'S', r[2]}, {'d', r[0]}});
}

const Painter Items[] = {
    {"meds5", PaintSmallKit, 0},
    {"meds10", PaintSmallKit, 0},
    {"meds12", PaintMegaHealth, 0},
    {"med", PaintHealthIcon, 0},
    {"gbron", PaintArmourPickup, 1},
    {"ybron", PaintArmourPickup, 2},
    {"rbron", PaintArmourPickup, 3},
    {"bg", PaintArmourIcon, 1},
    {"by", PaintArmourIcon, 2},
    {"br", PaintArmourIcon, 3},
    {"ammo1", PaintAmmoPickup, 1},
    {"ammo2", PaintAmmoPickup, 2},
    {"ammo3", PaintAmmoPickup, 3},
    {"ammo4", PaintAmmoPickup, 4},
    {"ammo5", PaintAmmoPickup, 5},
    {"ammo6", PaintAmmoPickup, 6},
    {"patrons", PaintAmmoIcons, 0},
    {"quad", PaintQuad, 0},
    {"god", PaintGod, 0},
    {"flags", PaintFlags, 0},
    {"flag_nes", PaintCarriedFlags, 0},
    {"flag11", PaintSmallFlag, 11},
    {"flag12", PaintSmallFlag, 12},
    {"flag21", PaintSmallFlag, 21},
    {"flag22", PaintSmallFlag, 22},
    {"takep", PaintPointPads, 0},
    {"altars", PaintAltars, 0},
    {"pr1", PaintPointer, 21},
    {"pr2", PaintPointer, 22},
    {"pg1", PaintPointer, 11},
    {"pg2", PaintPointer, 12},
    {"mr1", PaintTargetRing, 21},
    {"mr2", PaintTargetRing, 22},
    {"mg1", PaintTargetRing, 11},
    {"mg2", PaintTargetRing, 12},
    {"team1", PaintHumanMarker, 1},
    {"team2", PaintHumanMarker, 2},
    {"doors", PaintDoors, 0},
    {"knopki", PaintButtons, 0},
};

}  // namespace

const PainterList ItemArt = {Items, static_cast<int>(std::size(Items))};

}  // namespace art
