// The arena's building blocks: walls, one-way platforms and glass walls in 16 edge shapes by 8
// variants, the background textures, doors, wall buttons and the spawn pad.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "assets/art_draw.h"

namespace art {
namespace {

// Edge bits of a tile: the neighbour on that side is something else, so the side shows.
constexpr int EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8;

const Ramp Stone = MakeRamp({50, 58, 80}, {84, 94, 120}, {130, 142, 168});
const Ramp Rust = MakeRamp({92, 46, 22}, {156, 88, 36}, {214, 150, 70});
const Ramp Glass = MakeRamp({60, 150, 190}, {120, 210, 240}, {190, 245, 255});

// Lights the exposed sides of a tile: a bright lip where light falls (top, left), a shadow on
// the far sides, and a dark corner pixel where two shown sides meet.
void Edges(const Canvas& c, int edge, const Ramp& r, bool thickTop) {
  uint16_t dark = Ink(pal::Outline);
  if (edge & EdgeTop) {
    for (int x = 0; x < 10; ++x) c.Set(x, 0, r[4]);
    if (thickTop)
      for (int x = 0; x < 10; ++x) c.Set(x, 1, r[3]);
  }
  if (edge & EdgeLeft)
    for (int y = 0; y < 10; ++y) c.Set(0, y, y == 0 && (edge & EdgeTop) ? r[4] : r[3]);
  if (edge & EdgeRight)
    for (int y = 0; y < 10; ++y) c.Set(9, y, r[0]), c.Set(8, y, y == 0 && (edge & EdgeTop) ? r[3] : r[1]);
  if (edge & EdgeBottom)
    for (int x = 0; x < 10; ++x) c.Set(x, 9, dark), c.Set(x, 8, x == 0 && (edge & EdgeLeft) ? r[2] : r[0]);
  if ((edge & EdgeTop) && (edge & EdgeLeft)) c.Set(0, 0, dark);
  if ((edge & EdgeTop) && (edge & EdgeRight)) c.Set(9, 0, dark);
  if ((edge & EdgeBottom) && (edge & EdgeLeft)) c.Set(0, 9, dark);
  if ((edge & EdgeBottom) && (edge & EdgeRight)) c.Set(9, 9, dark);
}

// Stone bricks in two courses, the lower one offset by half a brick, so that neighbouring
// tiles join into one wall. Variants add cracks, moss, chips and stains.
void PaintWallTile(const Canvas& c, int edge, int variant) {
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      int course = y / 5, by = y % 5;
      int bx = course == 0 ? x : (x + 5) % 10;
      bool mortar = by == 4 || bx == 9;
      float n = Hash(x, y, variant * 17 + 3) * 0.16f - 0.08f;
      float tone = variant == 3 ? -0.12f : variant == 6 ? 0.1f : 0;
      if (mortar) {
        c.Set(x, y, Stone.At(0.1f + n * 0.5f));
        continue;
      }
      float lvl = 0.5f + tone + n;
      if (by == 0) lvl += 0.2f;
      if (bx == 0) lvl += 0.1f;
      if (by == 3) lvl -= 0.15f;
      if (bx == 8) lvl -= 0.1f;
      c.Set(x, y, Stone.At(lvl));
    }
  switch (variant) {
    case 1:  // a crack running down a brick
      Line(c, 3, 0, 5, 3, Stone[0]);
      c.Set(6, 6, Stone[0]), c.Set(7, 7, Stone[0]);
      break;
    case 2:  // moss in the joints
      for (int x = 0; x < 10; ++x)
        if (Hash(x, 4, 5) > 0.4f) c.Set(x, 4, Ink(50, 96, 44));
      c.Set(4, 5, Ink(70, 120, 54)), c.Set(3, 9, Ink(50, 96, 44));
      break;
    case 4:  // a brick worn smooth, catching more light
      for (int x = 1; x < 8; ++x) c.Set(x, 1, Stone[3]);
      for (int x = 0; x < 8; ++x) c.Set(x, 2, Stone[3]);
      c.Set(1, 0, Stone[4]), c.Set(2, 0, Stone[4]);
      break;
    case 5:  // a chipped brick
      c.Set(1, 6, Stone[0]), c.Set(2, 6, Stone[1]), c.Set(1, 7, Stone[1]);
      break;
    case 7:  // damp darkening the stone under a joint
      for (int y = 5; y < 9; ++y) c.Set(6, y, Stone[y < 7 ? 1 : 0]);
      c.Set(7, 5, Stone[1]), c.Set(5, 6, Stone[1]);
      break;
    default: break;
  }
  Edges(c, edge, Stone, true);
}

// One-way platforms. A row open above and below is a thin deck plank with only dark air under
// it, so a player sees at once that it can be jumped through; stacked rows join into a braced
// girder with the deck on top.
void PaintPlatformTile(const Canvas& c, int edge, int variant) {
  const uint16_t dark = Ink(pal::Outline);
  bool deck = edge & EdgeTop, thin = deck && (edge & EdgeBottom);
  int phase = variant % 2 ? 5 : 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // The far wall in the deck's shadow: darkest under the plank, fading to the wall's own
      // dim tone at the cell's foot so the tile's edge does not show.
      float lit = thin ? std::clamp((y - 4) / 6.0f, 0.0f, 1.0f) : 0.35f;
      Rgb air = Mix(Rgb{14, 13, 18}, Rgb{40, 40, 48}, lit * lit);
      c.Set(x, y, Ink(air * (0.9f + 0.2f * Hash(x, y, variant + 60))));
      if (thin) continue;
      // Diagonal bracing that meets at the tile's middle column.
      int u = (x + phase) % 10;
      if (u == y || u == 9 - y) c.Set(x, y, Rust.At(0.45f - y * 0.03f + Hash(x, y, variant) * 0.1f));
    }
  if (!thin) {
    for (int x = 0; x < 10; ++x) c.Set(x, 0, Rust[2]), c.Set(x, 9, Rust[1]);
    if (edge & EdgeBottom)
      for (int x = 0; x < 10; ++x) c.Set(x, 9, dark), c.Set(x, 8, Rust[1]);
  }
  int bottom = thin ? 4 : 10;  // rows the tile's sides run down
  if (deck) {
    const uint16_t plank[4] = {Rust[4], Rust[3], Rust[2], Rust[0]};
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 4; ++y) c.Set(x, y, plank[y]);
    int bolt = 2 + variant % 6;
    c.Set(bolt, 2, Rust[4]);
    if (variant == 3 || variant == 6) c.Set((bolt + 4) % 10, 1, dark);  // a worn hole
    if (thin) {
      for (int x = 0; x < 10; ++x) c.Set(x, 4, Ink(Rgb{20, 12, 10}));  // the plank's shadow
      if (variant == 2 || variant == 5) {                              // a hanging strap
        c.Set(6, 4, pal::DarkSteel[2]), c.Set(6, 5, pal::DarkSteel[1]);
      }
    }
  }
  if (edge & EdgeLeft)
    for (int y = 0; y < bottom; ++y) c.Set(0, y, Rust[3]), c.Set(1, y, y % 3 == 1 ? Rust[2] : c.Get(1, y));
  if (edge & EdgeRight)
    for (int y = 0; y < bottom; ++y) c.Set(9, y, dark), c.Set(8, y, y % 3 == 1 ? Rust[1] : Rust[0]);
  if (thin && (edge & EdgeLeft)) c.Set(1, 4, Rust[1]), c.Set(1, 5, Rust[0]);  // end brackets
  if (thin && (edge & EdgeRight)) c.Set(8, 4, Rust[0]), c.Set(8, 5, Rust[0]);
  if (deck && (edge & EdgeLeft)) c.Set(0, 0, dark);
  if (deck && (edge & EdgeRight)) c.Set(9, 0, dark);
  if (variant == 5 && !thin) c.Set(4, 5, Rust[4]), c.Set(5, 5, Rust[3]);  // a rivet at the crossing
}

// Glass walls, blended over the background at low opacity: a bright pane with slanted shine.
void PaintGlassTile(const Canvas& c, int edge, int variant) {
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // Glints run on one diagonal grid, so a glint in one pane carries on into the next;
      // only some panes catch one, which breaks the repeat of a long glass wall.
      int d = (x + y) % 10;
      bool glint = variant == 0 || variant == 2 || variant == 5;
      float lvl = 0.35f + Hash(x, y, variant + 40) * 0.1f;
      if (glint && d < 2) lvl += 0.45f;
      if (glint && d == 3) lvl += 0.25f;
      c.Set(x, y, Glass.At(lvl));
    }
  if (edge & EdgeTop)
    for (int x = 0; x < 10; ++x) c.Set(x, 0, Ink(240, 255, 255)), c.Set(x, 1, Glass[3]);
  if (edge & EdgeLeft)
    for (int y = 0; y < 10; ++y) c.Set(0, y, Glass[4]);
  if (edge & EdgeRight)
    for (int y = 0; y < 10; ++y) c.Set(9, y, Glass[0]);
  if (edge & EdgeBottom)
    for (int x = 0; x < 10; ++x) c.Set(x, 9, Glass[0]);
}

// Sheets of 16 edge shapes by 10 rows; rows 8 and 9 repeat the first variants.
void PaintTileSheet(const CatalogueEntry& e, Surface& pic, int kind) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    int edge = n % 16, variant = (n / 16) % 8;
    if (kind == 1) PaintWallTile(c, edge, variant);
    else if (kind == 2) PaintPlatformTile(c, edge, variant);
    else PaintGlassTile(c, edge, variant);
  }
}

// Background textures, stamped large, turned and faint behind the map: each a different grain
// and tint, so every match has its own mood.
void PaintTextures(const CatalogueEntry& e, Surface& pic, int) {
  // Greyed tints: the fighters' green and red stay the only strong colours in the arena.
  static const Rgb Tints[8] = {{150, 124, 104}, {104, 118, 150}, {112, 132, 116}, {128, 112, 140},
                               {124, 124, 128}, {100, 134, 138}, {146, 136, 108}, {146, 108, 104}};
  for (int n = 0; n < 8; ++n) {
    Canvas c = FrameOf(e, pic, n);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        float fx = x / 20.0f, fy = y / 20.0f, v;
        switch (n) {
          case 0: v = Fbm(fx * 4, fy * 4, 11, 3); break;                                    // clouds
          case 1: v = (y % 5 == 0 || (x + (y / 5) * 5) % 10 == 0) ? 0.1f : 0.8f; break;     // bricks
          case 2: v = Fbm(fx * 6, fy * 6, 12, 2) > 0.5f ? 0.85f : 0.25f; break;             // moss
          case 3: v = 0.5f + 0.5f * std::sin((fx + fy) * 18); break;                        // ripples
          case 4: v = 0.25f + 0.75f * Hash(x / 2, y / 2, 13); break;                        // gravel
          case 5: v = (x % 6 == 0 || y % 6 == 0) ? 0.95f : 0.3f; break;                     // grid
          case 6: v = std::fabs(std::sin(fx * 5 + Fbm(fx * 3, fy * 3, 14, 2) * 6)); break;  // grain
          default: v = Fbm(fx * 3, fy * 3, 15, 3) > 0.55f ? 1.0f : 0.25f; break;            // blotches
        }
        // The map lays about a dozen faint, turned stamps over each pixel, which keeps a little
        // under half of this brightness: a dim far wall with its grain still showing.
        c.Set(x, y, Ink(Tints[n] * (0.45f + 0.8f * v)));
      }
  }
}

// A single riveted steel block.
void PaintBlock(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  Bevel(c, 0, 0, 10, 10, pal::Steel);
  Border(c, 2, 2, 6, 6, pal::Steel[1]);
  for (int i : {1, 8}) c.Set(i, 1, pal::Steel[4]), c.Set(i, 8, pal::Steel[4]);
  Line(c, 3, 3, 6, 6, pal::Steel[3]);
  Line(c, 6, 3, 3, 6, pal::Steel[1]);
}

void PaintBlack(const CatalogueEntry&, Surface& pic, int) { pic.Fill(0); }

// Spawn pad: a steel step with a cyan light strip, seen on the floor cell's top.
void PaintSpawnPad(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  for (int x = 1; x < 9; ++x) c.Set(x, 0, x % 2 ? pal::Cyan[4] : pal::Cyan[3]);
  Bar(c, 0, 1, 10, 2, pal::Steel);
  c.Set(0, 1, pal::Steel[2]);
  c.Set(9, 1, pal::Steel[1]);
}

// Light rising from a spawn pad.
void PaintSpawnGlow(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      float across = 1 - std::fabs(x + 0.5f - 5) / 5, up = (y + 1) / 10.0f;
      float v = across * across * up;
      if (Hash(x, y, 77) > 0.85f) v = std::min(1.0f, v + 0.5f);
      uint16_t p = Glow(Mix(Rgb{20, 80, 110}, Rgb{200, 255, 255}, v) * (v * 1.2f));
      if (p) c.Set(x, y, p);
    }
}

const Painter Items[] = {
    {"block1", PaintTileSheet, 1}, {"block2", PaintTileSheet, 2}, {"block3", PaintTileSheet, 3}, {"lll", PaintTextures, 0},
    {"blok", PaintBlock, 0},       {"black", PaintBlack, 0},      {"rog", PaintSpawnPad, 0},     {"rogs", PaintSpawnGlow, 0},
};

}  // namespace

const PainterList TileArt = {Items, static_cast<int>(std::size(Items))};

}  // namespace art
