// The screen furniture: status panel, digits, menu buttons and icons, cursors and marks.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "assets/art_draw.h"

namespace art {

uint16_t PanelColour(int x, int row) {
  static const Ramp Metal = MakeRamp({30, 34, 46}, {52, 58, 76}, {96, 104, 128});
  if (row <= 0) return Metal[4];
  if (row == 1) return Metal[3];
  if (row >= 19) return Ink(pal::Outline);
  if (row == 18) return Metal[0];
  // Brushed metal: a faint grain along the strip, a little lighter towards the top.
  float grain = Hash(x / 3, row, 7) * 0.12f - 0.06f;
  float t = 0.55f - row * 0.012f + grain;
  return Ink(Mix(Metal.C[1], Metal.C[2], std::clamp(t, 0.0f, 1.0f)));
}

namespace {

const Ramp Amber = MakeRamp({150, 70, 10}, {236, 150, 30}, {255, 222, 110});
const Ramp ButtonSteel = MakeRamp({34, 44, 72}, {60, 78, 120}, {104, 126, 176});
const Ramp ButtonLit = MakeRamp({50, 70, 120}, {84, 112, 180}, {146, 176, 236});
const Ramp ButtonDown = MakeRamp({24, 28, 48}, {40, 48, 80}, {70, 82, 120});

StrokeStyle Caption(int state, float scale, int brush) {
  static const Ramp Silver = MakeRamp({96, 104, 128}, {176, 184, 204}, {226, 232, 244});
  static const Ramp Fire = MakeRamp({150, 30, 20}, {224, 84, 36}, {255, 170, 90});
  StrokeStyle st;
  st.Scale = scale;
  st.Brush = brush;
  st.Fill = state == 0 ? Silver : state == 1 ? pal::Gold : Fire;
  st.Edge = Ink(pal::Outline);
  return st;
}

// The status strip: brushed metal with seams and rivets every 160 pixels.
void PaintPanel(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) c.Set(x, y, PanelColour(x, y));
  for (int x = 0; x < c.W; x += 160) {
    for (int y = 2; y < 18; ++y) c.Set(x, y, Ink(pal::Outline)), c.Set(x + 1, y, PanelColour(x, 0));
    for (int side : {-4, 5})
      for (int y : {5, 14}) {
        int rx = x + side;
        c.Set(rx, y, PanelColour(0, 0));
        c.Set(rx + 1, y, PanelColour(0, 1));
        c.Set(rx, y + 1, PanelColour(0, 1));
        c.Set(rx + 1, y + 1, Ink(pal::Outline));
      }
  }
}

// Status digits: amber, bold, outlined, standing in the middle of their 20 x 20 frame.
void PaintDigit(const CatalogueEntry&, Surface& pic, int digit) {
  Canvas c = Whole(pic);
  StrokeStyle st;
  st.Fill = Amber;
  st.Edge = Ink(40, 16, 6);
  st.Scale = 1.6f;
  st.Brush = 3;
  StrokeChar(c, 4, 1, static_cast<char>('0' + digit), st);
}

void PaintMinus(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  for (int x = 0; x < 8; ++x) c.Set(x, 0, Amber[4]), c.Set(x, 1, Amber[2]), c.Set(x, 2, Amber[0]);
  c.Set(0, 0, Ink(40, 16, 6)), c.Set(7, 0, Ink(40, 16, 6));
  c.Set(0, 2, Ink(40, 16, 6)), c.Set(7, 2, Ink(40, 16, 6));
}

// Main menu buttons: one row per button, normal / highlighted / pressed.
void PaintMenuButtons(const CatalogueEntry& e, Surface& pic, int) {
  static const char* const Captions[5] = {"Play", "Network", "Options", "Help", "Quit"};
  for (int b = 0; b < 5; ++b)
    for (int state = 0; state < 3; ++state) {
      Canvas c = FrameOf(e, pic, 3 * b + state);
      const Ramp& plate = state == 0 ? ButtonSteel : state == 1 ? ButtonLit : ButtonDown;
      if (state == 1) Plate(c, 1, 1, 248, 48, 10, pal::Gold, false);  // a gold rim when lit
      Plate(c, state == 1 ? 3 : 4, state == 1 ? 3 : 4, state == 1 ? 244 : 242, state == 1 ? 44 : 42, 8, plate, state == 2);
      // A line of light across the upper half, like polished metal.
      if (state != 2)
        for (int x = 16; x < 234; ++x)
          if (c.Get(x, 9) == plate[3]) c.Set(x, 9, plate[4]);
      StrokeStyle st = Caption(state, 2.0f, 4);
      int w = StrokeTextWidth(Captions[b], st), shift = state == 2 ? 1 : 0;
      StrokeText(c, (250 - w) / 2 + shift, 13 + shift, Captions[b], st);
    }
}

// Small 50 x 15 buttons in three looks: Ok, Cancel, Save.
void PaintSmallButton(const CatalogueEntry&, Surface& pic, int arg) {
  static const char* const Captions[3] = {"Ok", "Cancel", "Save"};
  int kind = arg / 10 - 1, state = arg % 10 - 1;
  Canvas c = Whole(pic);
  Fill(c, Ink(pal::Outline));
  const Ramp& plate = state == 0 ? ButtonSteel : state == 1 ? ButtonLit : ButtonDown;
  Plate(c, 0, 0, 50, 15, 3, plate, state == 2);
  const char* text = Captions[kind];
  int x = (50 - PixelTextWidth(text)) / 2 + (state == 2 ? 1 : 0), y = 4 + (state == 2 ? 1 : 0);
  uint16_t ink = state == 0 ? Ink(226, 232, 244) : state == 1 ? pal::Gold[4] : Ink(255, 150, 80);
  PixelText(c, x + 1, y + 1, text, Ink(pal::Outline));
  PixelText(c, x, y, text, ink);
}

// Decorative strips of the menus: bright in the middle, dying away at the ends.
void PaintStrip(const CatalogueEntry& e, Surface& pic, int kind) {
  Canvas c = Whole(pic);
  int n = std::max(e.Width, e.Height);
  for (int i = 0; i < n; ++i) {
    float t = (i + 0.5f) / n, bell = std::sin(t * 3.14159f);
    Rgb col = kind == 2 ? Mix(Rgb{14, 18, 34}, Rgb{40, 52, 92}, bell) : Mix(Rgb{20, 30, 50}, Rgb{150, 200, 240}, bell * bell);
    if (e.Width > 1) c.Set(i, 0, Ink(col));
    else c.Set(0, i, Ink(col));
  }
}

// Scroll arrows: up normal / lit / disabled, then down in the same three looks.
void PaintArrows(const CatalogueEntry& e, Surface& pic, int) {
  static const Ramp Grey = MakeRamp({50, 52, 58}, {78, 80, 88}, {110, 112, 120});
  for (int n = 0; n < 6; ++n) {
    Canvas c = FrameOf(e, pic, n);
    int state = n % 3;
    bool up = n < 3;
    Ball(c, 10, 10, 8.6f, state == 2 ? Grey : state == 1 ? ButtonLit : ButtonSteel);
    uint16_t ink = state == 0 ? Ink(226, 232, 244) : state == 1 ? pal::Gold[4] : Grey[1];
    for (int row = 0; row < 6; ++row) {
      int y = up ? 6 + row : 13 - row;
      for (int x = 10 - row - 1; x <= 9 + row; ++x) c.Set(x, y, ink);
    }
    Outline(c, Ink(pal::Outline));
  }
}

// A helmeted head for the player slots, the slot's number on its visor side.
void HumanHead(const Canvas& c, const Ramp& team, const char* number) {
  Ball(c, 14, 14, 9, team);
  Box(c, 9, 12, 14, 4, Ink(30, 52, 86));
  Box(c, 17, 12, 4, 1, Ink(140, 220, 255));
  Box(c, 11, 19, 8, 3, pal::Flesh[2]);
  Outline(c, Ink(pal::Outline));
  PixelText(c, 22, 21, number, Ink(pal::Outline));
  PixelText(c, 21, 20, number, pal::Gold[4]);
}

// Robot head of a computer player, its skill as lit pips.
void RobotHead(const Canvas& c, int skill) {
  Bevel(c, 7, 6, 16, 14, pal::Steel);
  Box(c, 14, 2, 2, 4, pal::Steel[1]);
  Disc(c, 15, 2, 1.5f, pal::Red[4]);
  Box(c, 9, 10, 4, 3, pal::Red[3]);
  Box(c, 17, 10, 4, 3, pal::Red[3]);
  Box(c, 10, 16, 10, 2, pal::DarkSteel[1]);
  for (int i = 0; i < 5; ++i) {
    int x = 6 + i * 4;
    c.Set(x, 24, i < skill ? pal::Gold[4] : pal::DarkSteel[2]);
    c.Set(x + 1, 24, i < skill ? pal::Gold[3] : pal::DarkSteel[1]);
    c.Set(x, 25, i < skill ? pal::Gold[2] : pal::DarkSteel[1]);
    c.Set(x + 1, 25, i < skill ? pal::Gold[1] : pal::DarkSteel[0]);
  }
  Outline(c, Ink(pal::Outline));
}

// Player slot buttons: empty, first and second local player, computer players 1..5.
void PaintSlotButtons(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    Fill(c, Ink(pal::Outline));
    Plate(c, 0, 0, 30, 30, 4, n == 0 ? ButtonDown : ButtonSteel, n == 0);
    Surface art(30, 30);
    if (n == 0) {
      Box(c, 10, 14, 10, 2, ButtonSteel[2]);
      continue;
    }
    if (n <= 2) HumanHead(Whole(art), n == 1 ? pal::Green : pal::Cyan, n == 1 ? "1" : "2");
    else RobotHead(Whole(art), n - 2);
    CopyInto(c, Whole(art));
  }
}

void PaintForbidden(const CatalogueEntry&, Surface& pic, int) {
  Canvas c = Whole(pic);
  Ring(c, 7.5f, 7.5f, 4.6f, 6.6f, pal::Red[3]);
  ThickLine(c, 3.5f, 3.5f, 10.5f, 10.5f, 2, pal::Red[3]);
  Outline(c, Ink(pal::Outline));
}

// Control key caps: left, jump, right, aim up, aim down, fire, next weapon; then lit.
void PaintKeyCaps(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    bool lit = n >= 7;
    int key = n % 7;
    Plate(c, 1, 1, 18, 18, 3, lit ? ButtonLit : ButtonSteel, false);
    uint16_t ink = lit ? pal::Gold[4] : Ink(226, 232, 244);
    Surface s(20, 20);
    Canvas g = Whole(s);
    auto arrowUp = [&](int cx, int top, int size) {
      for (int r = 0; r < size; ++r) Box(g, cx - r, top + r, 2 * r + 1, 1, ink);
    };
    switch (key) {
      case 0:
      case 2:
        for (int r = 0; r < 5; ++r) Box(g, 5 + r, 10 - r, 1, 2 * r + 1, ink);
        Box(g, 9, 8, 6, 5, ink);
        if (key == 2) {
          Surface m(20, 20);
          MirrorInto(Whole(m), g, 19);
          Fill(g, 0);
          CopyInto(g, Whole(m));
        }
        break;
      case 1:  // jump: an arrow rising from the ground
        arrowUp(10, 4, 5);
        Box(g, 8, 9, 5, 4, ink);
        Box(g, 5, 15, 11, 1, ink);
        break;
      case 3:
      case 4: {  // aim: a sight with an arrow up or down
        int ringY = key == 3 ? 12 : 8;
        Ring(g, 10.5f, ringY + 0.5f, 2.2f, 3.4f, ink);
        g.Set(10, ringY, ink);
        if (key == 3) arrowUp(10, 3, 3);
        else
          for (int r = 0; r < 3; ++r) Box(g, 10 - r, 16 - r, 2 * r + 1, 1, ink);
        break;
      }
      case 5:  // fire: a burst of flame
        for (int k = 0; k < 8; ++k) {
          float a = k * 0.785f;
          ThickLine(g, 10, 10, 10 + std::cos(a) * (k % 2 ? 3.5f : 5.5f), 10 + std::sin(a) * (k % 2 ? 3.5f : 5.5f), 1,
                    k % 2 ? pal::Orange[3] : ink);
        }
        Disc(g, 10.5f, 10.5f, 2, Ink(255, 255, 230));
        break;
      default:  // next weapon: a turning arrow
        Ring(g, 10.5f, 10.5f, 3.2f, 4.8f, ink);
        Box(g, 9, 4, 4, 4, 0);
        for (int r = 0; r < 4; ++r) Box(g, 12, 3 + r, 4 - r, 1, ink);
        break;
    }
    // Symbols sit on the cap with a dark drop shadow.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (g.Get(x, y)) c.Set(x + 1, y + 1, Ink(pal::Outline));
    CopyInto(c, g);
    Outline(c, Ink(pal::Outline));
  }
}

// Mouse switch: a mouse with a green light when in use, dimmed and crossed out when not.
void PaintMouseSwitch(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < 2; ++n) {
    Canvas c = FrameOf(e, pic, n);
    bool on = n == 0;
    const Ramp& body = on ? MakeRamp({140, 146, 160}, {206, 210, 220}, {240, 242, 248})
                          : MakeRamp({70, 72, 80}, {108, 110, 120}, {140, 142, 150});
    for (int y = 5; y < 19; ++y)
      for (int x = 4; x < 16; ++x) {
        float dx = (x + 0.5f - 10) / 6, dy = (y + 0.5f - 12) / 7;
        if (dx * dx + dy * dy > 1) continue;
        c.Set(x, y, body.At(0.7f - dx * 0.3f - dy * 0.3f));
      }
    for (int y = 5; y < 11; ++y) c.Set(10, y, body[0]);
    for (int x = 5; x < 15; ++x) c.Set(x, 10, body[1]);
    Line(c, 10, 4, 12, 1, body[1]);
    Line(c, 12, 1, 15, 1, body[1]);
    c.Set(7, 14, on ? pal::Green[4] : pal::Red[2]);
    Outline(c, Ink(pal::Outline));
    if (!on) {
      ThickLine(c, 3, 4, 15, 16, 2, pal::Red[3]);
      ThickLine(c, 15, 4, 3, 16, 2, pal::Red[3]);
    }
  }
}

// Meat level 1..8: the number in blood red, darker and dripping more at higher levels.
void PaintMeatLevels(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < FrameCount(e); ++n) {
    Canvas c = FrameOf(e, pic, n);
    Fill(c, Ink(pal::Outline));
    Plate(c, 0, 0, 20, 20, 3, ButtonDown, true);
    float t = n / 7.0f;
    StrokeStyle st;
    st.Fill = MakeRamp(Mix({200, 110, 110}, {110, 0, 6}, t), Mix({240, 150, 150}, {180, 10, 16}, t),
                       Mix({255, 210, 210}, {230, 60, 50}, t));
    st.Edge = Ink(pal::Outline);
    StrokeChar(c, 6, 3, static_cast<char>('1' + n), st);
    for (int k = 0; k <= n / 2; ++k) {
      int x = 3 + (k * 5) % 15, len = 1 + (k + n) % 3;
      for (int y = 0; y < len; ++y) c.Set(x, 16 + y, pal::Blood[2]);
    }
  }
}

// View All switch: an open eye (on) or a closed one (off), each plain and lit.
void PaintEyes(const CatalogueEntry& e, Surface& pic, int) {
  for (int n = 0; n < 4; ++n) {
    Canvas c = FrameOf(e, pic, n);
    bool open = n < 2, lit = n % 2 == 1;
    Fill(c, Ink(pal::Outline));
    Plate(c, 0, 0, 20, 20, 4, lit ? ButtonLit : ButtonSteel, false);
    for (int x = 3; x < 17; ++x) {
      float u = (x + 0.5f - 10) / 7;
      int hh = static_cast<int>(std::lround(4.5f * (1 - u * u)));
      if (open) {
        for (int y = 10 - hh; y <= 10 + hh; ++y) c.Set(x, y, Ink(236, 238, 244));
        c.Set(x, 10 - hh - 1, Ink(pal::Outline));
        c.Set(x, 10 + hh + 1, Ink(pal::Outline));
      } else {
        c.Set(x, 10 + hh / 2, Ink(pal::Outline));
        c.Set(x, 11 + hh / 2, lit ? pal::Gold[3] : ButtonSteel[4]);
        if (x % 3 == 1 && x > 4 && x < 16) c.Set(x, 12 + hh / 2 + 1, Ink(pal::Outline));
      }
    }
    if (open) {
      Ball(c, 10, 10, 3.4f, lit ? pal::Gold : pal::Blue);
      Disc(c, 10, 10, 1.4f, Ink(pal::Outline));
      c.Set(8, 8, Ink(255, 255, 255));
    }
  }
}

// Mouse pointers, point at the top left corner.
void PaintCursor(const CatalogueEntry& e, Surface& pic, int) {
  static const char* const Arrow[10] = {
      "#.........", "##........", "#o#.......", "#oo#......", "#ooo#.....",
      "#oooo#....", "#ooo###...", "#o#o#.....", "##.#o#....", "....##....",
  };
  Canvas c = Whole(pic);
  int s = e.Width / 10;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      char k = Arrow[y][x];
      if (k == '.') continue;
      uint16_t col = k == '#' ? Ink(pal::Outline) : (x + y < 6 ? Ink(255, 255, 255) : Ink(200, 214, 236));
      Box(c, x * s, y * s, s, s, col);
    }
}

// Corner marks around the last fighter who scored a hit.
void PaintCorner(const CatalogueEntry&, Surface& pic, int which) {
  Surface lu(8, 8);
  Canvas g = Whole(lu);
  Box(g, 1, 1, 6, 2, pal::Orange[3]);
  Box(g, 1, 1, 2, 6, pal::Orange[3]);
  Box(g, 1, 1, 6, 1, pal::Orange[4]);
  Outline(g, Ink(pal::Outline));
  Canvas c = Whole(pic);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int sx = (which & 1) ? 7 - x : x, sy = (which & 2) ? 7 - y : y;
      if (uint16_t p = lu.GetPixel(sx, sy)) c.Set(x, y, p);
    }
}

// Aiming mark: a small ring with a dot.
void PaintSight(const CatalogueEntry&, Surface& pic, int) {
  static const char* const Mark[5] = {".###.", "#...#", "#.#.#", "#...#", ".###."};
  Canvas c = Whole(pic);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      if (Mark[y][x] == '#') c.Set(x, y, Ink(170, 255, 90));
}

// The crosshair of a player who aims with the pointer: a broken ring round a dot, light with a
// dark edge so it reads over any floor; the second frame is the pointer itself where it strays
// from the shot's line.
void PaintCrosshair(const CatalogueEntry& e, Surface& pic, int) {
  Canvas ring = FrameOf(e, pic, 0), dot = FrameOf(e, pic, 1);
  const std::initializer_list<PixelKey> keys = {{'#', Ink(245, 245, 235)}, {'+', Ink(255, 90, 60)}};
  Stamp(ring, 0, 0,
        {".............", ".............", "....##.##....", "...#.....#...", "..#.......#..", "..#.......#..", "......+......",
         "..#.......#..", "..#.......#..", "...#.....#...", "....##.##....", ".............", "............."},
        keys);
  Outline(ring, Ink(pal::Outline), true);
  Stamp(dot, 0, 0,
        {".............", ".............", ".............", ".............", "......#......", "......#......", "....##.##....",
         "......#......", "......#......"},
        {{'#', Ink(190, 190, 180)}});
  Outline(dot, Ink(pal::Outline), true);
}

const Painter Items[] = {
    {"panel", PaintPanel, 0},
    {"0", PaintDigit, 0},
    {"1", PaintDigit, 1},
    {"2", PaintDigit, 2},
    {"3", PaintDigit, 3},
    {"4", PaintDigit, 4},
    {"5", PaintDigit, 5},
    {"6", PaintDigit, 6},
    {"7", PaintDigit, 7},
    {"8", PaintDigit, 8},
    {"9", PaintDigit, 9},
    {"minus", PaintMinus, 0},
    {"buttons", PaintMenuButtons, 0},
    {"b11", PaintSmallButton, 11},
    {"b12", PaintSmallButton, 12},
    {"b13", PaintSmallButton, 13},
    {"b21", PaintSmallButton, 21},
    {"b22", PaintSmallButton, 22},
    {"b23", PaintSmallButton, 23},
    {"b31", PaintSmallButton, 31},
    {"b32", PaintSmallButton, 32},
    {"b33", PaintSmallButton, 33},
    {"line", PaintStrip, 1},
    {"line2", PaintStrip, 2},
    {"vline", PaintStrip, 1},
    {"strelki", PaintArrows, 0},
    {"btn", PaintSlotButtons, 0},
    {"no", PaintForbidden, 0},
    {"upr", PaintKeyCaps, 0},
    {"usem", PaintMouseSwitch, 0},
    {"mlevel", PaintMeatLevels, 0},
    {"eye", PaintEyes, 0},
    {"cursor", PaintCursor, 0},
    {"lu", PaintCorner, 0},
    {"ru", PaintCorner, 1},
    {"ld", PaintCorner, 2},
    {"rd", PaintCorner, 3},
    {"muska", PaintSight, 0},
    {"crosshair", PaintCrosshair, 0},
};

}  // namespace

const PainterList InterfaceArt = {Items, static_cast<int>(std::size(Items))};

}  // namespace art
