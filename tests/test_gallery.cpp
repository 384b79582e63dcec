/*
 * Checks that a picture from a folder replaces the built-in sprite of its name when the size fits,
 * and that one of the wrong size is left out and reported with its file name and size.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/catalogue.h"
#include "assets/gallery.h"
#include "platform/app.h"

namespace fs = std::filesystem;

TEST(PictureOverrides, RightSizeReplacesWrongSizeIsRefusedByName) {
  // The process id keeps test programs running at once out of each other's folder; the removal
  // clears what an earlier process with the same id left.
  fs::path dir = fs::temp_directory_path() / ("fraggfx-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  SaveSurfacePng(Surface(10, 10, Rgb565(255, 0, 0)), (dir / "BLOK.png").string());    // 10 x 10: fits
  SaveSurfacePng(Surface(12, 10, Rgb565(0, 255, 0)), (dir / "black.png").string());   // must be 10 x 10
  SaveSurfacePng(Surface(10, 10, Rgb565(0, 0, 255)), (dir / "cursor.png").string());  // the 10 x 10 cursor
  SpriteLibrary lib;
  BuildSpriteLibrary(lib);
  auto problems = ApplyPictureOverrides(lib, dir.string());
  fs::remove_all(dir);
  // File names are matched as the file system gives them; "BLOK.png" is not "blok.png".
  EXPECT_NE(lib.Find("blok").Picture.GetPixel(3, 3), Rgb565(255, 0, 0));
  EXPECT_EQ(lib.Find("cursor").Picture.GetPixel(3, 3), Rgb565(0, 0, 255));
  EXPECT_NE(lib.Item(80).Picture.GetPixel(3, 3), Rgb565(0, 0, 255)) << "the 20 x 20 cursor keeps its picture";
  // Only the wrong size is reported: BLOK.png, which matches no sprite name, adds no problem.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("black.png"), std::string::npos);
  EXPECT_NE(problems[0].find("12 x 10"), std::string::npos);
  EXPECT_EQ(lib.Find("black").Picture.Width(), 10);
}
