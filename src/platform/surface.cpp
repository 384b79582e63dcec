#include "platform/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void Surface::Create(int w, int h, uint16_t fill) {
  W = w;
  H = h;
  Pixels.assign(static_cast<size_t>(w) * h, fill);
}

void Surface::Free() {
  W = H = 0;
  Pixels.clear();
  Pixels.shrink_to_fit();
}

void Surface::Fill(uint16_t c) { std::fill(Pixels.begin(), Pixels.end(), c); }

void Surface::FillRect(int x, int y, int w, int h, uint16_t c) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, W), y1 = std::min(y + h, H);
  for (int yy = y0; yy < y1; ++yy) std::fill(Row(yy) + x0, Row(yy) + x1, c);
}

void Surface::CopyRect(const Surface& src, const Rect& from, int dx, int dy) {
  int sx = from.X, sy = from.Y, w = from.W, h = from.H;
  // Clip the source rectangle to the source, moving the destination along.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  w = std::min(w, src.W - sx);
  h = std::min(h, src.H - sy);
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  w = std::min(w, W - dx);
  h = std::min(h, H - dy);
  if (w <= 0 || h <= 0) return;
  for (int y = 0; y < h; ++y)
    std::memcpy(Row(dy + y) + dx, src.Row(sy + y) + sx, static_cast<size_t>(w) * sizeof(uint16_t));
}

void Surface::LineTo(int x, int y) {
  int x0 = PenX, y0 = PenY;
  int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  while (x0 != x || y0 != y) {
    SetPixel(x0, y0, Pen);
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
  PenX = x;
  PenY = y;
}

void Surface::TextOut(int x, int y, std::string_view text, int r, int g, int b) {
  CanvasTextOut(*this, x, y, text, Rgb565(r, g, b));
}
