#pragma once
// Drawing kit shared by the artwork files: one palette, one light from the top left, frames of a
// sheet addressed in their own coordinates, and the fonts the pictures are lettered with.
#include <cstdint>
#include <initializer_list>

#include "assets/catalogue.h"

namespace art {

// ---- colour ---------------------------------------------------------------------------------

struct Rgb {
  float R = 0, G = 0, B = 0;
};
constexpr Rgb operator*(Rgb c, float k) { return {c.R * k, c.G * k, c.B * k}; }
constexpr Rgb operator+(Rgb a, Rgb b) { return {a.R + b.R, a.G + b.G, a.B + b.B}; }
constexpr Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }

// A colour that always shows: black is the colour key, so the darkest ink is nudged off it.
uint16_t Ink(Rgb c);
inline uint16_t Ink(int r, int g, int b) { return Ink(Rgb{float(r), float(g), float(b)}); }
// Light that may fade into the colour key (flames, sparks, glows).
uint16_t Glow(Rgb c);
Rgb ToRgb(uint16_t c);

// Five shades of one material, darkest first: 0 shadow edge, 2 body, 4 shine.
struct Ramp {
  Rgb C[5];
  uint16_t operator[](int i) const;
  // A level 0..1 picks the nearest shade.
  uint16_t At(float level) const;
};
Ramp MakeRamp(Rgb dark, Rgb mid, Rgb light);

namespace pal {
extern const Rgb Outline;  // the near-black of every sprite edge
extern const Ramp Green, Red, Steel, DarkSteel, Gold, Brass, Wood, Leather, Olive, Cyan, Blue, Violet, Flesh, Bone, Blood, Orange,
    Cloth;
extern const Ramp& Team(int colourRow);  // 0 green, 1 red, then the suits (assets/suits.h)
}  // namespace pal

// ---- frames ---------------------------------------------------------------------------------

// One frame of a sheet, in its own coordinates; writes outside the frame are dropped.
struct Canvas {
  Surface* S = nullptr;
  int X0 = 0, Y0 = 0, W = 0, H = 0;
  void Set(int x, int y, uint16_t c) const {
    if (x >= 0 && y >= 0 && x < W && y < H) S->SetPixel(X0 + x, Y0 + y, c);
  }
  uint16_t Get(int x, int y) const { return (x >= 0 && y >= 0 && x < W && y < H) ? S->GetPixel(X0 + x, Y0 + y) : 0; }
  bool Inked(int x, int y) const { return Get(x, y) != 0; }
};
int FrameCount(const CatalogueEntry& e);
Canvas FrameOf(const CatalogueEntry& e, Surface& pic, int n);
Canvas Whole(Surface& pic);

// ---- shapes ---------------------------------------------------------------------------------

void Fill(const Canvas& c, uint16_t colour);
void Box(const Canvas& c, int x, int y, int w, int h, uint16_t colour);
void Border(const Canvas& c, int x, int y, int w, int h, uint16_t colour);
void Line(const Canvas& c, int x0, int y0, int x1, int y1, uint16_t colour);
// A line drawn with a square brush of `size` pixels.
void ThickLine(const Canvas& c, float x0, float y0, float x1, float y1, int size, uint16_t colour);
void Disc(const Canvas& c, float cx, float cy, float r, uint16_t colour);
void Ring(const Canvas& c, float cx, float cy, float r0, float r1, uint16_t colour);
// A ball lit from the top left, with a shine dot.
void Ball(const Canvas& c, float cx, float cy, float r, const Ramp& ramp);
// A raised (or, inset, a sunken) box: light top and left edges, dark bottom and right.
void Bevel(const Canvas& c, int x, int y, int w, int h, const Ramp& ramp, bool inset = false);
// A horizontal bar shaded like a cylinder lying along x (light on top).
void Bar(const Canvas& c, int x, int y, int w, int h, const Ramp& ramp);
// Rounded plate with a bevel and a 1-pixel dark rim.
void Plate(const Canvas& c, int x, int y, int w, int h, int radius, const Ramp& ramp, bool inset);
// Every empty pixel beside ink (4 neighbours, or 8 with `diagonal`) becomes `colour`.
void Outline(const Canvas& c, uint16_t colour, bool diagonal = false);
// dst(x, y) = src(axis - x, y): a figure turned round about a column.
void MirrorInto(const Canvas& dst, const Canvas& src, int axis);
void CopyInto(const Canvas& dst, const Canvas& src, int dx = 0, int dy = 0);
// Area-averaged shrink of src into the rectangle (x, y, w, h) of dst; sparse pixels stay empty.
void ShrinkInto(const Canvas& dst, int x, int y, int w, int h, const Canvas& src);
// Multiplies every inked pixel by k (0.5 darker, 1.5 lighter), keeping it visible.
void Tint(const Canvas& c, float k, Rgb toward = {}, float amount = 0);

// ---- noise ----------------------------------------------------------------------------------

// Fixed hashes: the artwork never touches the game's random generator.
float Hash(int x, int y, int seed);                  // 0..1
float SmoothNoise(float x, float y, int seed);       // 0..1, one lattice step per unit
float Fbm(float x, float y, int seed, int octaves);  // 0..1

// ---- lettering ------------------------------------------------------------------------------

// The 5 x 7 pixel font, scaled by whole pixels; returns the pen after the text.
int PixelText(const Canvas& c, int x, int y, const char* text, uint16_t colour, int scale = 1);
int PixelTextWidth(const char* text, int scale = 1);

// Bold stroke font of the menus (art_fonts.cpp). Glyph boxes: capitals 10 x 12, small letters
// 8 wide with a 12-pixel body and 3 rows of descender. `scale` multiplies the strokes.
struct StrokeStyle {
  Ramp Fill;        // shaded top (4) to bottom (1)
  uint16_t Edge;    // outline around the strokes
  float Scale = 1;  // multiplies the pen paths
  int Brush = 2;    // pen size in pixels
};
// Draws one character with its glyph box at (x, y); returns the advance of its ink.
int StrokeChar(const Canvas& c, int x, int y, char ch, const StrokeStyle& st);
// Running text, each glyph set by its ink; returns the pen after the text.
int StrokeText(const Canvas& c, int x, int y, const char* text, const StrokeStyle& st);
int StrokeTextWidth(const char* text, const StrokeStyle& st);

// ---- shared pieces --------------------------------------------------------------------------

// Colour of the status panel strip at (x, row): icons that sit on it share its look.
uint16_t PanelColour(int x, int row);
// A weapon, facing right, drawn into a canvas of the weapon's own size (art_weapons.cpp).
void PaintWeaponShape(const Canvas& c, int weapon, bool firing);
// An armour vest, green / yellow / red for kind 1 / 2 / 3, filling the canvas (art_items.cpp).
void PaintVest(const Canvas& c, int kind);
// The ammunition of kind 1..6 as a small pile filling the canvas (art_items.cpp).
void PaintAmmo(const Canvas& c, int kind);

// ---- the catalogue's painters ---------------------------------------------------------------

using PaintFn = void (*)(const CatalogueEntry& e, Surface& pic, int arg);
struct Painter {
  const char* Name;
  PaintFn Fn;
  int Arg;
};
struct PainterList {
  const Painter* Items;
  int Count;
};
extern const PainterList FighterArt, WeaponArt, TileArt, EffectArt, ItemArt, InterfaceArt, FontArt;

// ---- hand-placed pixels ---------------------------------------------------------------------

// Sprites of a few pixels are drawn pixel by pixel: each row is a string, each character picks a
// colour from the keys, and a character without a key (a '.') leaves the pixel alone.
struct PixelKey {
  char Ch;
  uint16_t Colour;
};
void Stamp(const Canvas& c, int x, int y, std::initializer_list<const char*> rows, std::initializer_list<PixelKey> keys);

}  // namespace art
