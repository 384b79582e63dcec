#include <array>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "built_library.h"
#include "core/components.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/sprites.h"
#include "shell/bitmap_text.h"

namespace {
SpriteLibrary& Lib() { return BuiltLibrary(); }

SpriteEntry Square(const char* name, int size, uint16_t colour, bool transparent) {
  SpriteEntry e;
  e.Name = name;
  e.Transparent = transparent;
  e.Picture.Create(size, size, colour);
  return e;
}
}  // namespace

TEST(SpriteLibrary, CatalogueGeometryAndOrder) {
  SpriteLibrary& lib = Lib();
  ASSERT_EQ(lib.Count(), 167);
  EXPECT_EQ(lib.Item(0).Name, "railfire");
  EXPECT_EQ(lib.Item(165).Name, "eye");
  EXPECT_EQ(lib.Item(166).Name, "crosshair");
  struct {
    const char* name;
    int w, h, fw, fh, frames;
    bool transparent;
  } cases[] = {
      {"block1", 160, 100, 10, 10, 160, false}, {"font1", 405, 45, 15, 15, 81, true},     {"font2", 441, 45, 11, 15, 120, true},
      {"kv_zakr", 336, 480, 28, 40, 144, true}, {"buttons", 750, 250, 250, 50, 15, true}, {"panel", 640, 20, 640, 20, 1, false},
      {"quad", 120, 15, 15, 15, 8, true},       {"granade", 10, 4, 10, 4, 1, false},
  };
  for (auto c : cases) {
    const SpriteEntry& e = lib.Find(c.name);
    EXPECT_EQ(e.Picture.Width(), c.w) << c.name;
    EXPECT_EQ(e.Picture.Height(), c.h) << c.name;
    EXPECT_EQ(e.FrameWidth(), c.fw) << c.name;
    EXPECT_EQ(e.FrameHeight(), c.fh) << c.name;
    EXPECT_EQ(e.FrameCount(), c.frames) << c.name;
    EXPECT_EQ(e.Transparent, c.transparent) << c.name;
  }
}

TEST(SpriteLibrary, LookupIgnoresCaseAndTheLastOfANameWins) {
  SpriteLibrary& lib = Lib();
  EXPECT_EQ(lib.Find("cursor").Picture.Width(), 10);
  EXPECT_EQ(&lib.Find("BLOCK1"), &lib.Find("block1"));
  EXPECT_EQ(&lib.Find("Kv_Krut"), &lib.Find("kv_krut"));
  try {
    lib.Find("nosuchpicture");
    FAIL();
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "Image 'nosuchpicture' not found");
  }
}

TEST(SpriteLibrary, FramesAreNumberedAlongRowsAndPastTheLastDrawNothing) {
  SpriteLibrary lib;
  SpriteEntry sheet;
  sheet.Name = "sheet";
  sheet.PatternWidth = 2;
  sheet.PatternHeight = 2;
  sheet.Picture.Create(4, 4, 0);
  sheet.Transparent = false;
  // Frame k is filled with colour k + 1: frames 0, 1 on the top row, 2, 3 below.
  for (int f = 0; f < 4; ++f) sheet.Picture.FillRect((f % 2) * 2, (f / 2) * 2, 2, 2, static_cast<uint16_t>(f + 1));
  lib.Add(std::move(sheet));
  Surface screen(8, 8, 99);
  lib.Draw(screen, "sheet", 0, 0, 2);
  EXPECT_EQ(screen.GetPixel(0, 0), 3);
  lib.Draw(screen, "sheet", 4, 4, 4);
  lib.Draw(screen, "sheet", 4, 4, -1);
  EXPECT_EQ(screen.GetPixel(4, 4), 99);
  // Clipped at the edges, no write outside.
  lib.Draw(screen, "sheet", 7, 7, 1);
  EXPECT_EQ(screen.GetPixel(7, 7), 2);
  lib.Draw(screen, "sheet", -1, -1, 3);
  EXPECT_EQ(screen.GetPixel(0, 0), 4);
  // Wholly outside on any side (an opaque copy of a negative width would write anywhere).
  Surface before = screen;
  for (auto [x, y] : {std::pair{-40, 0}, {0, -40}, {8, 0}, {0, 8}, {-3, -3}, {-1000000, 3}}) lib.Draw(screen, "sheet", x, y, 1);
  EXPECT_EQ(screen.Data(), before.Data());
}

TEST(SpriteLibrary, ColourKeyBlendAndAdd) {
  SpriteLibrary lib;
  lib.Add(Square("white", 4, Rgb565(255, 255, 255), true));
  SpriteEntry holed = Square("holed", 4, Rgb565(255, 0, 0), true);
  holed.Picture.SetPixel(1, 1, 0);
  lib.Add(std::move(holed));
  Surface screen(10, 10, Rgb565(0, 0, 255));
  lib.Draw(screen, "holed", 0, 0, 0);
  EXPECT_EQ(screen.GetPixel(0, 0), Rgb565(255, 0, 0));
  EXPECT_EQ(screen.GetPixel(1, 1), Rgb565(0, 0, 255)) << "black is the colour key";
  screen.Fill(Rgb565(0, 0, 0));
  lib.DrawRotateAlpha(screen, "white", 5, 5, 4, 4, 0, 0.5, 0.5, 0, 128);
  int r = R565(screen.GetPixel(5, 5));
  EXPECT_GT(r, 100);
  EXPECT_LT(r, 160);
  screen.Fill(Rgb565(200, 0, 0));
  lib.DrawRotateAdd(screen, "white", 5, 5, 4, 4, 0, 0.5, 0.5, 0, 255);
  EXPECT_EQ(screen.GetPixel(5, 5), Rgb565(255, 255, 255)) << "light adds up and saturates";
}

TEST(SpriteLibrary, RotationTurnsClockwiseAboutThePivot) {
  SpriteLibrary lib;
  // A bar 8 wide, 2 high; turned a quarter it stands upright.
  SpriteEntry bar;
  bar.Name = "bar";
  bar.Picture.Create(8, 2, Rgb565(255, 255, 255));
  lib.Add(std::move(bar));
  Surface screen(20, 20, 0);
  lib.DrawRotate(screen, "bar", 10, 10, 8, 2, 0, 0.5, 0.5, 64);
  EXPECT_NE(screen.GetPixel(10, 6), 0);
  EXPECT_NE(screen.GetPixel(10, 13), 0);
  EXPECT_EQ(screen.GetPixel(6, 10), 0);
  EXPECT_EQ(screen.GetPixel(14, 10), 0);
  // Scaled: a 16 x 4 box unturned covers x 2..17.
  screen.Fill(0);
  lib.DrawRotate(screen, "bar", 10, 10, 16, 4, 0, 0.5, 0.5, 0);
  EXPECT_NE(screen.GetPixel(2, 9), 0);
  EXPECT_NE(screen.GetPixel(17, 11), 0);
  EXPECT_EQ(screen.GetPixel(1, 10), 0);
  EXPECT_EQ(screen.GetPixel(18, 10), 0);
}

TEST(BitmapText, PenAdvanceAndRightAlignment) {
  DXImageList1 = Lib();
  if (DXDraw1.Back.Empty()) DXDraw1.Back.Create(640, 480);
  std::vector<DrawRecord> trace;
  DXImageList1.Trace = &trace;
  DrawText(100, 50, 0, "Frag Limit - 5");
  ASSERT_EQ(trace.size(), 13u) << "the hyphen has no glyph";
  EXPECT_EQ(trace[0].Name, "font1");
  EXPECT_EQ(trace[0].Frame, 13) << "F in keyboard order";
  EXPECT_EQ(trace[0].Y, 35);
  EXPECT_EQ(trace[4].Frame, 26) << "the space is a font1 glyph";
  EXPECT_EQ(trace.back().X, 100 + 158 - 11);
  trace.clear();
  DrawText(0, 20, 2, "a");
  EXPECT_EQ(trace[0].Frame, 10 + 80) << "style 2 is the third row";
  trace.clear();
  DrawText(0, 20, 0, "-:.");
  EXPECT_TRUE(trace.empty());
  DrawTextRight(600, 100, "120");
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0].X, 600);
  EXPECT_EQ(trace[1].X, 589);
  EXPECT_EQ(trace[2].X, 578);
  trace.clear();
  DrawTextRight(600, 100, "Ab");
  EXPECT_EQ(trace[0].X, 600);
  EXPECT_EQ(trace[1].X, 589);
  DXImageList1.Trace = nullptr;
}

TEST(Keys, ScancodesBecomeWindowsKeyCodes) {
  struct {
    SDL_Scancode sc;
    int vk;
  } cases[] = {
      {SDL_SCANCODE_A, 65},      {SDL_SCANCODE_Z, 90},      {SDL_SCANCODE_0, 48},        {SDL_SCANCODE_9, 57},
      {SDL_SCANCODE_SPACE, 32},  {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_RETURN, 13},
      {SDL_SCANCODE_LSHIFT, 16}, {SDL_SCANCODE_RCTRL, 17},  {SDL_SCANCODE_LALT, 18},     {SDL_SCANCODE_LEFT, 37},
      {SDL_SCANCODE_UP, 38},     {SDL_SCANCODE_RIGHT, 39},  {SDL_SCANCODE_DOWN, 40},     {SDL_SCANCODE_F1, 112},
      {SDL_SCANCODE_F12, 123},   {SDL_SCANCODE_GRAVE, 192}, {SDL_SCANCODE_KP_0, 96},     {SDL_SCANCODE_KP_9, 105},
      {SDL_SCANCODE_MINUS, 189}, {SDL_SCANCODE_DELETE, 46}, {SDL_SCANCODE_UNKNOWN, 0},
  };
  for (auto c : cases) EXPECT_EQ(VirtualKeyOf(c.sc), c.vk) << SDL_GetScancodeName(c.sc);
}

TEST(Surface, CopyAndLinesClip) {
  Surface src(650, 490, 7), dst(640, 480, 0);
  dst.CopyRect(src, Rect{0, 0, 640, 480}, 0, 0);
  EXPECT_EQ(dst.GetPixel(639, 479), 7);
  dst.Fill(0);
  dst.CopyRect(src, Rect{-5, -5, 20, 20}, 630, 470);
  EXPECT_EQ(dst.GetPixel(639, 479), 7);
  EXPECT_EQ(dst.GetPixel(634, 474), 0) << "the part of the rectangle outside the source copies nothing";
  dst.SetPenColor(255, 255, 255);
  dst.MoveTo(-10, 5);
  dst.LineTo(700, 5);
  EXPECT_EQ(dst.GetPixel(0, 5), Rgb565(255, 255, 255));
  EXPECT_EQ(dst.GetPixel(639, 5), Rgb565(255, 255, 255));
}

// The present and the screenshots convert whole rows eight pixels at a time; every colour, at
// every place of a row and its leftover tail, must come out as the channel formulas say.
TEST(Surface, RowConversionGivesTheChannelFormulasForEveryColour) {
  std::vector<uint16_t> all(65536 + 5);
  for (size_t c = 0; c < all.size(); ++c) all[c] = static_cast<uint16_t>(c * 40503u);
  std::vector<uint32_t> out(all.size());
  Rgb565RowToXrgb8888(all.data(), out.data(), static_cast<int>(all.size()));
  for (size_t i = 0; i < all.size(); ++i) {
    const uint16_t c = all[i];
    const uint32_t want = 0xFF000000u | static_cast<uint32_t>(R565(c) << 16 | G565(c) << 8 | B565(c));
    ASSERT_EQ(out[i], want) << "colour " << c << " at " << i;
  }
}

// A rectangle beyond an edge (a button sliding in from the right) fills nothing and writes
// nothing outside the surface.
TEST(SurfaceFill, RectanglesOffTheSurfaceFillNothing) {
  Surface s;
  s.Create(10, 10, 7);
  for (auto r : {std::array<int, 4>{12, 2, 4, 4}, {-8, 2, 4, 4}, {2, 12, 4, 4}, {2, -9, 4, 4}})
    s.FillRect(r[0], r[1], r[2], r[3], 1);
  for (uint16_t p : s.Data()) ASSERT_EQ(p, 7);
  s.FillRect(8, 8, 5, 5, 1);
  EXPECT_EQ(s.Row(9)[9], 1);
  EXPECT_EQ(s.Row(7)[9], 7);
}

// The canvas keeps each text as the font rendered it the first time: a text drawn again, or cut
// by any edge of the surface, must give exactly the pixels of its first whole drawing.
TEST(CanvasText, KeptTextsDrawTheirFirstPixelsAndClipAtEveryEdge) {
  const std::string text = "Computer3 fragged Player1";
  Surface whole(300, 60, 0);
  CanvasTextOut(whole, 40, 20, text, 0xFFFF);
  int lit = 0;
  for (uint16_t p : whole.Data()) lit += p != 0;
  ASSERT_GT(lit, 40);
  Surface again(300, 60, 0);
  CanvasTextOut(again, 40, 20, text, 0xFFFF);
  EXPECT_EQ(again.Data(), whole.Data());
  // A small surface over part of the text: off its left, top, right and bottom in turn.
  const int w = CanvasTextWidth(text);
  for (auto at : {std::array<int, 2>{-30, 0}, {0, -6}, {w - 20, 0}, {0, 8}, {-5, -5}}) {
    Surface part(60, 12, 0);
    CanvasTextOut(part, -at[0], -at[1], text, 0xFFFF);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 60; ++x)
        ASSERT_EQ(part.GetPixel(x, y), whole.GetPixel(40 + at[0] + x, 20 + at[1] + y))
            << at[0] << "," << at[1] << " at " << x << "," << y;
  }
}

// A screen nobody looks at keeps its pixels, but the draws onto it still happen as calls: they
// are recorded, a missing picture still fails and the pen still moves; other surfaces draw.
TEST(Surface, AnUnseenSurfaceKeepsItsPixelsAndStillTakesEveryDraw) {
  SpriteLibrary lib;
  lib.Add(Square("block", 8, 0xF800, false));
  Surface unseen(40, 40, 7), seen(40, 40, 7);
  std::vector<DrawRecord> trace;
  lib.Trace = &trace;
  {
    const UnseenScope scope(&unseen);
    for (Surface* s : {&unseen, &seen}) {
      lib.Draw(*s, "block", 2, 2, 0);
      lib.DrawRotateAlpha(*s, "block", 20, 20, 8, 8, 0, 0.5, 0.5, 32, 128);
      s->FillRect(0, 30, 40, 4, 1);
      s->TextOut(0, 0, "Hi", 255, 255, 255);
      s->SetPenColor(255, 255, 255);
      s->MoveTo(0, 38);
      s->LineTo(39, 38);
    }
    EXPECT_THROW(lib.Draw(unseen, "nothing", 0, 0, 0), InOutError);
    Surface copy(40, 40, 3);
    unseen.CopyRect(copy, Rect{0, 0, 40, 40}, 0, 0);
    unseen.MoveTo(5, 5);
    unseen.LineTo(9, 9);
  }
  lib.Trace = nullptr;
  for (uint16_t p : unseen.Data()) ASSERT_EQ(p, 7);
  EXPECT_EQ(seen.GetPixel(3, 3), 0xF800);
  EXPECT_EQ(seen.GetPixel(20, 32), 1);
  EXPECT_EQ(trace.size(), 4u);
  // The scope is over: the surface draws again, from where its pen was left.
  unseen.LineTo(12, 9);
  EXPECT_EQ(unseen.GetPixel(10, 9), Rgb565(255, 255, 255));
  EXPECT_EQ(unseen.GetPixel(8, 8), 7);
}

// The window shows the picture scaled into its own 32-bit pixels: a whole factor repeats every
// pixel in a square of that side, any other size takes the pixel nearest below each centre, and
// nothing is written past the box's width on its rows.
TEST(Surface, ScaledWindowPictureRepeatsWholeFactorsAndKeepsToItsBox) {
  Surface src(640, 480);
  uint32_t seed = 5;
  for (uint16_t& p : src.Data()) p = static_cast<uint16_t>((seed = seed * 1664525u + 1013904223u) >> 16);
  auto xrgb = [&](int x, int y) {
    const uint16_t c = src.GetPixel(x, y);
    return 0xFF000000u | static_cast<uint32_t>(R565(c) << 16 | G565(c) << 8 | B565(c));
  };
  for (auto size : {std::array<int, 3>{640, 480, 1}, {1280, 960, 2}, {1920, 1440, 3}, {800, 600, 0}, {320, 240, 0}}) {
    const int w = size[0], h = size[1], k = size[2], pitch = w * 4 + 12;
    std::vector<uint8_t> box(static_cast<size_t>(pitch) * h, 0xAB);
    Rgb565ToXrgb8888Scaled(src, box.data(), pitch, w, h);
    for (int y = 0; y < h; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(box.data() + static_cast<size_t>(y) * pitch);
      for (int x = 0; x < w; ++x) {
        const uint32_t want = k > 0 ? xrgb(x / k, y / k) : xrgb((2 * x + 1) * 640 / (2 * w), (2 * y + 1) * 480 / (2 * h));
        ASSERT_EQ(row[x], want) << w << "x" << h << " at " << x << "," << y;
      }
      for (int b = w * 4; b < pitch; ++b)
        ASSERT_EQ(box[static_cast<size_t>(y) * pitch + b], 0xAB) << w << "x" << h << " row " << y;
    }
  }
}
