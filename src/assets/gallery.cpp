/*
 * Replaces library pictures with PNG files of the same name, and lays the whole library out on one
 * labelled sheet. An override is taken when its size equals that of the picture in place, so the
 * frame geometry still fits; problems come back as messages. The sheet comes from one layout
 * routine run twice, first for the height and then to draw.
 */
#include "assets/gallery.h"

#include <algorithm>

#include "platform/app.h"
#include "platform/errors.h"
#include "platform/files.h"

std::vector<std::string> ApplyPictureOverrides(SpriteLibrary& lib, const std::string& dir) {
  std::vector<std::string> problems;
  if (!DirExists(dir)) return problems;
  for (int i = 0; i < lib.Count(); ++i) {
    SpriteEntry& e = lib.Item(i);
    std::string path = dir + "/" + e.Name + ".png";
    if (!FileExists(path)) continue;
    // "cursor" names two pictures: a file replaces the one whose size it has.
    bool another = false;
    // With a shared name, a size that doesn't fit this entry may belong to the other one, so the
    // mismatch is not reported.
    for (int j = 0; j < lib.Count(); ++j)
      if (j != i && LowerAscii(lib.Item(j).Name) == LowerAscii(e.Name)) another = true;
    try {
      Surface pic = LoadSurfacePng(path);
      if (pic.Width() == e.Picture.Width() && pic.Height() == e.Picture.Height()) {
        e.Picture = std::move(pic);
      } else if (!another) {
        problems.push_back("The picture \"" + path + "\" is " + std::to_string(pic.Width()) + " x " +
                           std::to_string(pic.Height()) + " but \"" + e.Name + "\" must be " + std::to_string(e.Picture.Width()) +
                           " x " + std::to_string(e.Picture.Height()) + "; the built-in picture is kept.");
      }
    } catch (const InOutError& err) {
      // Caught per file, so one unreadable picture doesn't stop the rest.
      problems.push_back(err.what());
    }
  }
  lib.PicturesChanged();
  return problems;
}

Surface BuildGallery(SpriteLibrary& lib) {
  constexpr int SheetW = 1600, Gap = 2, Label = 14;
  const uint16_t paper = Rgb565(48, 52, 64), frameBack = Rgb565(0, 0, 0), edge = Rgb565(90, 96, 112);
  // First pass measures, second draws: the sheet is sized exactly.
  auto layout = [&](Surface* out) {
    int x = Gap, y = Gap, rowH = 0;
    for (int i = 0; i < lib.Count(); ++i) {
      SpriteEntry& e = lib.Item(i);
      int fw = e.FrameWidth(), fh = e.FrameHeight(), n = e.FrameCount();
      // For 144 frames 28 wide, 1596 / 30 gives 53 a row, and rounding up gives 3 rows. A frame
      // wider than the sheet still gets one per row.
      int perRow = std::max(1, std::min(n, (SheetW - 2 * Gap) / (fw + Gap)));
      int rows = (n + perRow - 1) / perRow;
      int w = std::max(perRow * (fw + Gap), CanvasTextWidth(e.Name) + 4);
      int h = Label + rows * (fh + Gap);
      if (x + w > SheetW) {
        x = Gap;
        y += rowH + Gap * 3;
        rowH = 0;
      }
      if (out) {
        out->TextOut(x, y, e.Name, 230, 230, 160);
        for (int f = 0; f < n; ++f) {
          int fx = x + (f % perRow) * (fw + Gap), fy = y + Label + (f / perRow) * (fh + Gap);
          // The edge shows as a one-pixel border; with a Gap of 2, neighbouring borders touch
          // without overlapping.
          out->FillRect(fx - 1, fy - 1, fw + 2, fh + 2, edge);
          out->FillRect(fx, fy, fw, fh, frameBack);
          lib.Draw(*out, e, fx, fy, f);
        }
      }
      x += w + Gap * 4;
      rowH = std::max(rowH, h);
    }
    return y + rowH + Gap;
  };
  int height = layout(nullptr);
  Surface sheet(SheetW, height, paper);
  layout(&sheet);
  return sheet;
}
