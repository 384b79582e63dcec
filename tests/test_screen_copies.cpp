// The shortcuts of the drawing give the pixels of the long way: an outlined text kept as one
// picture, a whole copy of the background that copies only what changed, and a window sent only
// the parts of the picture that changed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/changed_areas.h"
#include "platform/scaling.h"
#include "platform/sprites.h"
#include "platform/surface.h"

namespace {
// A small deterministic stream of numbers for the random draws.
struct Dice {
  uint32_t State;
  int Below(int n) { return static_cast<int>((State = State * 1664525u + 1013904223u) >> 8) % n; }
};

void Pattern(Surface& s, uint32_t seed) {
  Dice d{seed};
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, static_cast<uint16_t>(d.Below(65536)));
}

SpriteLibrary& Library() {
  static SpriteLibrary lib = [] {
    SpriteLibrary l;
    for (int n = 0; n < 2; ++n) {
      SpriteEntry e;
      e.Name = n == 0 ? "ball" : "slab";
      e.Transparent = n == 0;
      e.PatternWidth = e.PatternHeight = 12;
      e.Picture.Create(24, 12, 0);
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
          if (n == 1 || (x % 12 - 6) * (x % 12 - 6) + (y - 6) * (y - 6) < 30)
            e.Picture.SetPixel(x, y, Rgb565(20 * (x % 12), 20 * y, x < 12 ? 220 : 40));
      l.Add(std::move(e));
    }
    return l;
  }();
  return lib;
}

// The edge as the kill feed drew it before: the text eight times in black about its place, then
// the text itself.
void NineTimes(Surface& s, int x, int y, const std::string& text, uint16_t colour, uint16_t edge = 0) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) CanvasTextOut(s, x + dx, y + dy, text, edge);
  CanvasTextOut(s, x, y, text, colour);
}

std::vector<uint16_t> Crop(const Surface& s, int w, int h) {
  std::vector<uint16_t> out;
  for (int y = 0; y < h; ++y) out.insert(out.end(), s.Row(y), s.Row(y) + w);
  return out;
}
}  // namespace

// Every place, clipped at each edge of the screen, drawn at once and through a frame's list.
TEST(OutlinedText, GivesThePixelsOfTheTextDrawnNineTimes) {
  const std::string texts[] = {"Computer3", " fragged ", "Player1 wins the round", "W", "i.l"};
  const std::array<int, 2> places[] = {{100, 100}, {-4, 20}, {-1, -1}, {600, 30}, {630, 475}, {200, 470}, {10, -6}, {-40, 479}};
  for (const std::string& text : texts)
    for (const auto& at : places) {
      Surface once(640, 480), nine(640, 480), listed(640, 480);
      Pattern(once, 3);
      Pattern(nine, 3);
      Pattern(listed, 3);
      CanvasOutlinedTextOut(once, at[0], at[1], text, Rgb565(250, 215, 50), 0);
      NineTimes(nine, at[0], at[1], text, Rgb565(250, 215, 50));
      DrawList list;
      {
        const DrawRecording recording(&list, &listed);
        CanvasOutlinedTextOut(listed, at[0], at[1], text, Rgb565(250, 215, 50), 0);
      }
      PlayDrawList(list, listed, Library());
      ASSERT_EQ(once.Data(), nine.Data()) << text << " at " << at[0] << "," << at[1];
      ASSERT_EQ(listed.Data(), nine.Data()) << text << " at " << at[0] << "," << at[1];
    }
}

// A text comes back in ever other colours (more of them than it keeps), and in one it had before.
TEST(OutlinedText, TakesEveryColourOfFaceAndEdgeAsItComes) {
  const std::array<uint16_t, 2> colours[] = {
      {Rgb565(250, 215, 50), 0}, {Rgb565(250, 215, 50), 0x0841}, {Rgb565(20, 200, 90), Rgb565(40, 0, 0)}, {0xFFFF, 0xFFFF},
      {0x0001, 0x8000},          {Rgb565(90, 90, 250), Rgb565(0, 30, 0)}, {Rgb565(20, 200, 90), Rgb565(40, 0, 0)},
      {Rgb565(250, 215, 50), 0}};
  for (const std::string text : {"Computer7", "Player1 wins the round"})
    for (const auto& c : colours) {
      Surface once(640, 480), nine(640, 480);
      Pattern(once, 5);
      Pattern(nine, 5);
      CanvasOutlinedTextOut(once, 37, 51, text, c[0], c[1]);
      NineTimes(nine, 37, 51, text, c[0], c[1]);
      ASSERT_EQ(once.Data(), nine.Data()) << text << " in " << c[0] << " edged " << c[1];
    }
}

// Between two whole copies both surfaces take every kind of draw, the background a larger
// surface as the game's is; after each copy the screen is the background's corner exactly.
// Now and then another surface takes a whole copy of the background, the screen is copied
// wholly into a third, a snapshot's picture is put back into either, or the background's
// pixels are written as they come.
TEST(WholeCopy, CopiesAgainOnlyWhatChangedAndLeavesTheWholeBackground) {
  SpriteLibrary& lib = Library();
  Surface background(650, 490), screen(640, 480), other(640, 480), third(640, 480);
  Pattern(background, 11);
  Pattern(screen, 12);
  Dice d{7};
  auto draw = [&](Surface& s) {
    const int x = d.Below(700) - 30, y = d.Below(540) - 30;
    const uint16_t c = static_cast<uint16_t>(d.Below(65536));
    switch (d.Below(11)) {
      case 0: s.SetPixel(x, y, c); break;
      case 1: s.FillRect(x, y, d.Below(80), d.Below(40), c); break;
      case 2: s.CopyRect(background, Rect{d.Below(600), d.Below(400), 50, 30}, x, y); break;
      case 3:
        s.SetPenColor(d.Below(256), d.Below(256), d.Below(256));
        s.MoveTo(x, y);
        s.LineTo(d.Below(640), d.Below(480));
        break;
      case 4: s.TextOut(x, y, "Computer7 fragged Computer2", d.Below(256), 90, 200); break;
      case 5: CanvasOutlinedTextOut(s, x, y, "Computer5", c, 0); break;
      case 6: lib.Draw(s, d.Below(2) ? "ball" : "slab", x, y, d.Below(2)); break;
      case 7: lib.DrawRotate(s, "ball", x, y, 10, 10, 1, 0.5, 0.5, d.Below(256)); break;
      case 8: lib.DrawRotateAlpha(s, "slab", x, y, 60, 50, 0, 0.3, 0.6, d.Below(256), 140); break;
      case 9: lib.DrawRotateAdd(s, "ball", x, y, 14, 9, 0, 0.5, 0.5, d.Below(256), 200); break;
      default: lib.Draw(s, "slab", x, y, 0); break;
    }
  };
  for (int round = 0; round < 300; ++round) {
    for (int n = d.Below(12); n > 0; --n) draw(screen);
    for (int n = d.Below(4); n > 0; --n) draw(background);
    switch (d.Below(40)) {
      case 0: other.CopyRect(background, Rect{0, 0, 640, 480}, 0, 0); break;
      case 1: third.CopyRect(screen, Rect{0, 0, 640, 480}, 0, 0); break;
      case 2: background.Data()[static_cast<size_t>(d.Below(650 * 490))] ^= 0x1234; break;
      case 3: screen.Fill(static_cast<uint16_t>(d.Below(65536))); break;
      case 4:
      case 5: {
        // A snapshot's picture put back: a few pixels differ from what the surface holds.
        Surface& s = d.Below(2) ? background : screen;
        std::vector<uint16_t> bytes = std::as_const(s).Data();
        for (int k = d.Below(5); k > 0; --k) bytes[static_cast<size_t>(d.Below(static_cast<int>(bytes.size())))] ^= 0x0F0F;
        s.Assign(reinterpret_cast<const uint8_t*>(bytes.data()));
        break;
      }
      default: break;
    }
    screen.CopyRect(background, Rect{0, 0, 640, 480}, 0, 0);
    // Read without writing access, which would part the pair.
    ASSERT_EQ(std::as_const(screen).Data(), Crop(background, 640, 480)) << "round " << round;
  }
}

// A window's pixels kept from one present to the next and sent only the changed areas show what
// converting the whole picture shows, at the window's own size and at sizes that scale.
TEST(ChangedAreas, TheChangedPartsSentRebuildTheWholePicture) {
  for (auto size : {std::array<int, 2>{640, 480}, {1280, 960}, {800, 600}, {500, 375}}) {
    const int w = size[0], h = size[1], pitch = w * 4 + 8;
    Surface picture(640, 480);
    Pattern(picture, 21);
    ChangedAreas changed;
    std::vector<uint8_t> kept(static_cast<size_t>(pitch) * h, 0), whole(kept.size(), 0);
    Dice d{5};
    for (int round = 0; round < 40; ++round) {
      for (int n = d.Below(6); n > 0; --n)
        picture.FillRect(d.Below(660) - 10, d.Below(500) - 10, d.Below(90), d.Below(30), static_cast<uint16_t>(d.Below(65536)));
      if (round % 13 == 12) picture.SetPixel(639, 479, static_cast<uint16_t>(round));
      for (const Rect& a : changed.Compare(picture)) Rgb565ToXrgb8888ScaledArea(picture, kept.data(), pitch, w, h, a);
      Rgb565ToXrgb8888Scaled(picture, whole.data(), pitch, w, h);
      ASSERT_EQ(kept, whole) << w << "x" << h << " round " << round;
    }
    // Nothing changed: nothing to send.
    EXPECT_TRUE(changed.Compare(picture).empty());
    changed.Forget();
    ASSERT_EQ(changed.Compare(picture).size(), 1u);
  }
}

// The present compares only the tiles the picture wrote since the last one: every way of
// writing it (the background put back under a frame, the background stained meanwhile, draws,
// pixels written as they come, a whole new picture) still shows in what it sends.
TEST(ChangedAreas, EveryWayOfWritingThePictureIsSent) {
  Surface background(650, 490), picture(640, 480);
  Pattern(background, 3);
  ChangedAreas changed;
  const int pitch = 640 * 4;
  std::vector<uint8_t> kept(static_cast<size_t>(pitch) * 480, 0), whole(kept.size(), 0);
  std::vector<uint8_t> bytes(640 * 480 * 2);
  Dice d{11};
  for (int round = 0; round < 60; ++round) {
    if (round % 4 != 3) picture.CopyRect(background, Rect{0, 0, 640, 480}, 0, 0);
    for (int n = d.Below(3); n > 0; --n)
      background.FillRect(d.Below(660) - 10, d.Below(500) - 10, d.Below(40), d.Below(20), static_cast<uint16_t>(d.Below(65536)));
    for (int n = d.Below(4); n > 0; --n) {
      const uint16_t c = static_cast<uint16_t>(d.Below(65536));
      switch (d.Below(4)) {
        case 0: picture.FillRect(d.Below(660) - 10, d.Below(500) - 10, d.Below(60), d.Below(30), c); break;
        case 1: picture.SetPixel(d.Below(640), d.Below(480), c); break;
        case 2: picture.PutLine(d.Below(640), d.Below(480), d.Below(640), d.Below(480), c); break;
        default: CanvasTextOut(picture, d.Below(600), d.Below(470), "Computer4", c); break;
      }
    }
    if (round % 9 == 5) picture.Data()[d.Below(640 * 480)] ^= 0x0841;
    if (round % 17 == 16) {
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(d.Below(256));
      picture.Assign(bytes.data());
    }
    for (const Rect& a : changed.Compare(picture)) Rgb565ToXrgb8888ScaledArea(picture, kept.data(), pitch, 640, 480, a);
    Rgb565ToXrgb8888Scaled(picture, whole.data(), pitch, 640, 480);
    ASSERT_EQ(kept, whole) << "round " << round;
  }
}

// The box pixels of a range are exactly those whose centres fall on it.
TEST(BoxSpan, TakesTheBoxPixelsWhoseCentresFallInTheRange) {
  for (auto sizes : {std::array<int, 2>{640, 640}, {640, 1280}, {640, 800}, {480, 375}, {480, 1440}})
    for (auto range : {std::array<int, 2>{0, 32}, {32, 64}, {600, 640}, {0, 640}, {5, 6}, {470, 480}}) {
      const int size = sizes[0], box = sizes[1];
      if (range[1] > size) continue;
      int first = 0, end = 0;
      BoxSpan(range[0], range[1], size, box, first, end);
      for (int x = 0; x < box; ++x) {
        const int under = static_cast<int>((2LL * x + 1) * size / (2LL * box));
        EXPECT_EQ(x >= first && x < end, under >= range[0] && under < range[1]) << size << "->" << box << " at " << x;
      }
    }
}
