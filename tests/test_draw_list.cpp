// A frame's draws kept in a list and put down later give the pixels drawing them at once gives:
// every kind of draw, the pen of the lines, a copy from a picture that changes after the copy,
// and the screens' calls in their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/sprites.h"

namespace {
SpriteLibrary& Library() {
  static SpriteLibrary lib = [] {
    SpriteLibrary l;
    for (int n = 0; n < 2; ++n) {
      SpriteEntry e;
      e.Name = n == 0 ? "ball" : "wall";
      e.Transparent = n == 0;
      e.PatternWidth = e.PatternHeight = 8;
      e.Picture.Create(16, 8, 0);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
          if (n == 1 || (x % 8 - 4) * (x % 8 - 4) + (y - 4) * (y - 4) < 12)
            e.Picture.SetPixel(x, y, Rgb565(40 * (x % 6), 30 * y, x < 8 ? 200 : 60));
      l.Add(std::move(e));
    }
    return l;
  }();
  return lib;
}

Surface* Painted = nullptr;
void HookDraw() { Painted->FillRect(20, 20, 30, 6, Rgb565(0, 255, 255)); }

// One frame's worth of every draw there is; `stain` changes `picture` between two copies of it.
void Frame(Surface& s, Surface& picture, bool recording, DrawList* list) {
  SpriteLibrary& lib = Library();
  s.Fill(Rgb565(10, 20, 30));
  s.CopyRect(picture, Rect{-4, 3, 70, 40}, 5, -2);
  // A gib lands on the picture after the frame copied it: the copy shows it without.
  lib.DrawRotate(picture, "ball", 12, 12, 10, 10, 1, 0.5, 0.5, 40);
  picture.FillRect(30, 5, 8, 8, Rgb565(255, 0, 0));
  picture.FillRect(8, 8, 9, 9, Rgb565(0, 0, 255));  // over the gib: two changes of one pixel
  s.CopyRect(picture, Rect{0, 0, 40, 30}, 70, 50);
  // Changed after the second copy only: that copy shows it without, the first without either.
  picture.FillRect(2, 2, 20, 20, Rgb565(255, 255, 0));
  picture.SetPixel(35, 9, Rgb565(255, 255, 255));
  s.FillRect(-5, 60, 30, 10, Rgb565(200, 200, 0));
  s.SetPenColor(155, 0, 0);
  s.MoveTo(3, 90);
  s.LineTo(90, 70);
  s.LineTo(40, 99);
  s.SetPixel(1, 1, Rgb565(255, 255, 255));
  s.SetPixel(-1, 5, Rgb565(255, 255, 255));
  s.TextOut(4, 30, "Frag 12", 0, 205, 0);
  if (recording) list->Call(HookDraw);
  else HookDraw();
  lib.Draw(s, "ball", 25, 18, 0);
  lib.Draw(s, "wall", 95, 95, 1);
  lib.Draw(s, "ball", 10, 10, 7);  // past the last frame: nothing
  lib.StretchDraw(s, "wall", Rect{50, 10, 20, 12}, 0);
  lib.DrawRotate(s, "ball", 60, 60, 13, 9, 0, 0.3, 0.6, 77);
  lib.DrawRotateAlpha(s, "wall", 64, 40, 16, 16, 1, 0.5, 0.5, 200, 128);
  lib.DrawRotateAdd(s, "ball", 30, 70, 10, 10, 1, 0.5, 0.5, 12, 180);
  lib.DrawAlpha(s, "wall", Rect{5, 75, 12, 12}, 0, 90);
  lib.DrawAdd(s, "ball", Rect{80, 20, 9, 9}, 1, 255);
}
}  // namespace

TEST(DrawList, PlayedLaterGivesThePixelsOfDrawingAtOnce) {
  Surface direct(110, 110, Rgb565(1, 2, 3)), directPicture(80, 60, Rgb565(0, 90, 0));
  Painted = &direct;
  Frame(direct, directPicture, false, nullptr);

  Surface kept(110, 110, Rgb565(1, 2, 3)), keptPicture(80, 60, Rgb565(0, 90, 0));
  const std::vector<uint16_t> untouched = kept.Data();
  DrawList list;
  {
    const DrawRecording recording(&list, &kept);
    Frame(kept, keptPicture, true, &list);
  }
  EXPECT_TRUE(kept.Data() == untouched) << "a recorded draw wrote pixels";
  // A picture other than the recorded one is drawn on at once: it is state, not the frame's.
  EXPECT_TRUE(keptPicture.Data() == directPicture.Data());
  EXPECT_GT(list.Size(), 15u);
  Painted = &kept;
  PlayDrawList(list, kept, Library());
  EXPECT_TRUE(kept.Data() == direct.Data());
  // Played twice onto a fresh surface, the list gives the same picture again: playing keeps it.
  Surface again(110, 110, Rgb565(1, 2, 3));
  Painted = &again;
  PlayDrawList(list, again, Library());
  EXPECT_TRUE(again.Data() == direct.Data());
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

TEST(DrawList, OnlyTheRecordedSurfaceIsKeptAndOnlyInsideTheScope) {
  // Recording one surface leaves every other as it was: they are drawn on at once.
  Surface recorded(20, 20, 0), other(20, 20, 0);
  DrawList list;
  {
    const DrawRecording recording(&list, &recorded);
    other.FillRect(0, 0, 5, 5, Rgb565(255, 255, 255));
    Library().Draw(other, "wall", 8, 8, 0);
    recorded.FillRect(0, 0, 5, 5, Rgb565(255, 255, 255));
  }
  EXPECT_EQ(list.Size(), 1u);
  EXPECT_EQ(other.GetPixel(2, 2), Rgb565(255, 255, 255));
  EXPECT_NE(other.GetPixel(9, 9), 0);
  EXPECT_EQ(recorded.GetPixel(2, 2), 0);
  // Outside the scope nothing records.
  recorded.FillRect(0, 0, 5, 5, Rgb565(255, 255, 255));
  EXPECT_EQ(list.Size(), 1u);
  EXPECT_EQ(recorded.GetPixel(2, 2), Rgb565(255, 255, 255));
}

// A picture between two frames puts every mover's draws between its two places: where the frame
// before had it at t = 0, where it is at t = 1, in whole pixels; what no mover owns, a mover new
// in this frame and one that jumped stay where the frame drew them.
TEST(DrawList, MoversArePlacedBetweenTheirLastTwoPlaces) {
  const uint16_t ink = Rgb565(255, 255, 255);
  DrawList list;
  Surface s(200, 60, 0);
  {
    const DrawRecording recording(&list, &s);
    s.FillRect(0, 50, 4, 4, ink);  // no mover
    {
      const MoverScope walker(1, 100, 10);
      s.FillRect(100, 10, 2, 2, ink);
      Library().Draw(s, "ball", 100, 20, 0);
      s.TextOut(100, 30, "x", 255, 255, 255);
    }
    {
      const MoverScope newcomer(2, 50, 10);
      s.FillRect(50, 10, 2, 2, ink);
    }
    {
      const MoverScope jumper(3, 150, 10);
      s.FillRect(150, 10, 2, 2, ink);
    }
  }
  ASSERT_EQ(list.Movers().size(), 3u);
  const std::vector<Mover> before = {{1, 90, 14}, {3, 10, 10}};
  struct {
    double t;
    int dx, dy;
  } cases[] = {{0, -10, 4}, {0.5, -5, 2}, {0.75, -3, 1}, {1, 0, 0}};
  for (auto c : cases) {
    Surface between(200, 60, 0), plain(200, 60, 0);
    PlayDrawListBetween(list, between, Library(), before, c.t, 40);
    PlayDrawList(list, plain, Library());
    // Only the walker moves: its block, its sprite and its text by the same offset.
    Surface expected(200, 60, 0);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x) {
        const bool walker = x >= 90 && x < 120 && y >= 5 && y < 45;
        const uint16_t p = walker ? plain.GetPixel(x - c.dx, y - c.dy) : plain.GetPixel(x, y);
        if (walker || x < 90 || x >= 120) expected.SetPixel(x, y, p);
      }
    EXPECT_TRUE(between.Data() == expected.Data()) << "t = " << c.t;
  }
  Surface whole(200, 60, 0), plain(200, 60, 0);
  PlayDrawListBetween(list, whole, Library(), {}, 0, 40);
  PlayDrawList(list, plain, Library());
  EXPECT_TRUE(whole.Data() == plain.Data()) << "without a frame before, everything stays";
}

// A window's pictures one after another, each drawn again only where something moved since the
// one before (and where the caller drew over it), show exactly the pictures drawn whole: with
// movers that overlap each other and what stays put, turned and mixed draws, a copy whose source
// changed after it, draws over the picture that move, and a picture written between two.
TEST(DrawList, APictureDrawnAgainWhereThingsMovedIsThePictureDrawnWhole) {
  SpriteLibrary& lib = Library();
  Surface background(650, 490), screen(640, 480);
  for (int y = 0; y < 490; ++y)
    for (int x = 0; x < 650; ++x) background.SetPixel(x, y, Rgb565(x * 7, y * 3, (x ^ y) * 5));
  screen.TrackChanges();
  DrawList list;
  std::vector<Mover> before;
  auto record = [&](int shift) {
    list.Clear();
    before.clear();
    const DrawRecording recording(&list, &screen);
    screen.CopyRect(background, Rect{0, 0, 640, 480}, 0, 0);
    // A gib stains the background after the frame copied it: the pictures show it without.
    background.FillRect(50 + shift, 50, 300, 200, Rgb565(200, 0, shift));
    screen.FillRect(300, 200, 60, 40, Rgb565(0, 90, 0));  // stays put, under movers
    for (int i = 0; i < 12; ++i) {
      const double x = 40 + i * 47 + shift, y = 60 + (i % 4) * 90;
      // A mover from afar, one that jumped, one new: only some move between the pictures.
      if (i != 5) before.push_back({i + 1, x - (i % 3) * 9 + 4, y + (i % 5) * 3 - 6});
      if (i == 7) before.back().X = x + 300;
      const MoverScope mover(i + 1, x, y);
      lib.Draw(screen, "ball", static_cast<int>(x), static_cast<int>(y), i % 2);
      lib.DrawRotateAlpha(screen, "wall", static_cast<int>(x) + 4, static_cast<int>(y) + 3, 16, 16, 1, 0.5, 0.5, i * 20, 120);
      lib.DrawRotateAdd(screen, "ball", x + 0.5, y + 9.25, 12, 12, 0, 0.4, 0.5, i * 9, 150);
      CanvasOutlinedTextOut(screen, static_cast<int>(x) - 10, static_cast<int>(y) - 14, "Computer" + std::to_string(i),
                            Rgb565(250, 200, 40), 0);
      screen.PutLine(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + 25, static_cast<int>(y) - 8, Rgb565(255, 0, 0));
      screen.SetPixel(static_cast<int>(x) + 3, static_cast<int>(y) + 30, Rgb565(255, 255, 255));
      if (i == 3) screen.CopyRect(background, Rect{100, 100, 30, 20}, static_cast<int>(x), static_cast<int>(y) + 20);
    }
    CanvasTextOut(screen, 560, 10, "Frags 12", Rgb565(0, 205, 0));
    std::sort(before.begin(), before.end(), [](const Mover& a, const Mover& b) { return a.Id < b.Id; });
  };
  record(0);
  PictureBetween last;
  int partly = 0;
  const double times[] = {0, 0.1, 0.25, 0.5, 0.5, 0.75, 0.9, 1, 0.3, 0.6, 1};
  for (int step = 0; step < 24; ++step) {
    if (step == 11) record(7);  // the next frame
    const double t = times[step % 11];
    DrawList over;
    {
      const DrawRecording recording(&over, &screen);
      if (step % 4 != 2) screen.FillRect(100 + step * 17, 300 - step * 5, 9, 9, Rgb565(255, 255, 0));
      if (step % 3 == 0) CanvasTextOut(screen, 20, 440, "End the match?", Rgb565(255, 255, 255));
    }
    if (step == 16) screen.FillRect(600, 400, 20, 20, Rgb565(0, 0, 255));  // written between two pictures
    PlayDrawListBetween(list, screen, lib, before, t, 40, &last, &over);
    PlayDrawList(over, screen, lib);
    Surface whole(640, 480);
    PlayDrawListBetween(list, whole, lib, before, t, 40);
    PlayDrawList(over, whole, lib);
    const Surface& shown = screen;
    ASSERT_TRUE(shown.Data() == whole.Data()) << "step " << step << ", t = " << t;
    if (last.Played < list.Size()) ++partly;
    screen.ForgetChanges();  // as the present does
  }
  EXPECT_GE(partly, 12) << "most pictures drew only where something moved";
}
