#include "assets/catalogue.h"

// Placeholder until the artwork lands: a frame outline per picture.
void PaintPicture(int, const CatalogueEntry& c, Surface& pic) {
  int fw = c.PatternWidth ? c.PatternWidth : c.Width, fh = c.PatternHeight ? c.PatternHeight : c.Height;
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x)
      if (x % fw == 0 || y % fh == 0 || x % fw == fw - 1 || y % fh == fh - 1) pic.SetPixel(x, y, Rgb565(200, 200, 200));
}
