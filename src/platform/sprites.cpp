#include "platform/sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

Rect SpriteEntry::FrameRect(int n) const {
  int fw = FrameWidth(), fh = FrameHeight();
  int cols = std::max(1, Picture.Width() / fw);
  return Rect{(n % cols) * fw, (n / cols) * fh, fw, fh};
}

int SpriteLibrary::Add(SpriteEntry entry) {
  Items.push_back(std::move(entry));
  int index = static_cast<int>(Items.size()) - 1;
  ByName[LowerAscii(Items.back().Name)] = index;
  return index;
}

void SpriteLibrary::Clear() {
  Items.clear();
  ByName.clear();
}

int SpriteLibrary::IndexOf(std::string_view name) const {
  auto it = ByName.find(LowerAscii(name));
  return it == ByName.end() ? -1 : it->second;
}

SpriteEntry& SpriteLibrary::Find(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) throw InOutError("Image '" + std::string(name) + "' not found");
  return Items[static_cast<size_t>(i)];
}

void SpriteLibrary::Record(const SpriteEntry& e, int frame, int x, int y, int w, int h, int angle,
                           int alpha, char kind, const Surface& dst) {
  if (Trace) Trace->push_back(DrawRecord{e.Name, frame, x, y, w, h, angle, alpha, kind, &dst});
}

void SpriteLibrary::Draw(Surface& dst, std::string_view name, int x, int y, int frame) {
  Draw(dst, Find(name), x, y, frame);
}

void SpriteLibrary::Draw(Surface& dst, SpriteEntry& e, int x, int y, int frame) {
  Record(e, frame, x, y, e.FrameWidth(), e.FrameHeight(), 0, 255, 'd', dst);
  if (frame < 0 || frame >= e.FrameCount()) return;
  Rect r = e.FrameRect(frame);
  int x0 = std::max(0, -x), y0 = std::max(0, -y);
  int x1 = std::min(r.W, dst.Width() - x), y1 = std::min(r.H, dst.Height() - y);
  // Wholly off the surface: nothing to copy (a menu sliding in starts far outside).
  if (x0 >= x1 || y0 >= y1) return;
  for (int yy = y0; yy < y1; ++yy) {
    const uint16_t* s = e.Picture.Row(r.Y + yy) + r.X;
    uint16_t* d = dst.Row(y + yy) + x;
    if (e.Transparent) {
      const uint16_t key = e.TransparentColor;
      for (int xx = x0; xx < x1; ++xx)
        if (s[xx] != key) d[xx] = s[xx];
    } else {
      std::copy(s + x0, s + x1, d + x0);
    }
  }
}

void SpriteLibrary::StretchDraw(Surface& dst, std::string_view name, const Rect& r, int frame) {
  SpriteEntry& e = Find(name);
  Record(e, frame, r.X, r.Y, r.W, r.H, 0, 255, 's', dst);
  Transform(dst, e, frame, r.X + r.W / 2.0, r.Y + r.H / 2.0, r.W, r.H, 0.5, 0.5, 0, Blend::Copy, 255);
}

void SpriteLibrary::DrawRotate(Surface& dst, std::string_view name, int x, int y, int w, int h,
                               int frame, double cx, double cy, int angle) {
  SpriteEntry& e = Find(name);
  Record(e, frame, x, y, w, h, angle, 255, 'r', dst);
  Transform(dst, e, frame, x, y, w, h, cx, cy, angle, Blend::Copy, 255);
}

void SpriteLibrary::DrawRotateAlpha(Surface& dst, std::string_view name, int x, int y, int w,
                                    int h, int frame, double cx, double cy, int angle, int alpha) {
  SpriteEntry& e = Find(name);
  Record(e, frame, x, y, w, h, angle, alpha, 'a', dst);
  Transform(dst, e, frame, x, y, w, h, cx, cy, angle, Blend::Alpha, alpha);
}

void SpriteLibrary::DrawRotateAdd(Surface& dst, std::string_view name, int x, int y, int w, int h,
                                  int frame, double cx, double cy, int angle, int alpha) {
  SpriteEntry& e = Find(name);
  Record(e, frame, x, y, w, h, angle, alpha, 'A', dst);
  Transform(dst, e, frame, x, y, w, h, cx, cy, angle, Blend::Add, alpha);
}

void SpriteLibrary::DrawAlpha(Surface& dst, std::string_view name, const Rect& r, int frame,
                              int alpha) {
  SpriteEntry& e = Find(name);
  Record(e, frame, r.X, r.Y, r.W, r.H, 0, alpha, 'a', dst);
  Transform(dst, e, frame, r.X + r.W / 2.0, r.Y + r.H / 2.0, r.W, r.H, 0.5, 0.5, 0, Blend::Alpha, alpha);
}

void SpriteLibrary::DrawAdd(Surface& dst, std::string_view name, const Rect& r, int frame,
                            int alpha) {
  SpriteEntry& e = Find(name);
  Record(e, frame, r.X, r.Y, r.W, r.H, 0, alpha, 'A', dst);
  Transform(dst, e, frame, r.X + r.W / 2.0, r.Y + r.H / 2.0, r.W, r.H, 0.5, 0.5, 0, Blend::Add, alpha);
}

namespace {
inline uint16_t Mix(uint16_t d, uint16_t s, int a) {
  int r = ((d >> 11) * (255 - a) + (s >> 11) * a) / 255;
  int g = (((d >> 5) & 63) * (255 - a) + ((s >> 5) & 63) * a) / 255;
  int b = ((d & 31) * (255 - a) + (s & 31) * a) / 255;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}
inline uint16_t AddLight(uint16_t d, uint16_t s, int a) {
  int r = std::min(31, (d >> 11) + (s >> 11) * a / 255);
  int g = std::min(63, ((d >> 5) & 63) + ((s >> 5) & 63) * a / 255);
  int b = std::min(31, (d & 31) + (s & 31) * a / 255);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}
}  // namespace

// Inverse mapping: every destination pixel in the turned box samples its source texel, so
// the result has no holes. Drawing only: none of this decides simulated state.
void SpriteLibrary::Transform(Surface& dst, SpriteEntry& e, int frame, double x, double y, int w,
                              int h, double cx, double cy, int angle, Blend blend, int alpha) {
  if (frame < 0 || frame >= e.FrameCount() || w <= 0 || h <= 0 || alpha <= 0) return;
  alpha = std::min(alpha, 255);
  Rect fr = e.FrameRect(frame);
  double t = (angle & 255) * (2.0 * M_PI / 256.0);
  double c = std::cos(t), s = std::sin(t);
  // Frame-space offsets of the box corners relative to the pivot, scaled to w x h.
  double px = cx * w, py = cy * h;
  double xs[4] = {-px, w - px, -px, w - px}, ys[4] = {-py, -py, h - py, h - py};
  double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
  for (int i = 0; i < 4; ++i) {
    double rx = xs[i] * c - ys[i] * s, ry = xs[i] * s + ys[i] * c;
    minx = std::min(minx, rx); maxx = std::max(maxx, rx);
    miny = std::min(miny, ry); maxy = std::max(maxy, ry);
  }
  int bx0 = std::max(0, static_cast<int>(std::floor(x + minx)));
  int bx1 = std::min(dst.Width() - 1, static_cast<int>(std::ceil(x + maxx)));
  int by0 = std::max(0, static_cast<int>(std::floor(y + miny)));
  int by1 = std::min(dst.Height() - 1, static_cast<int>(std::ceil(y + maxy)));
  double sx = static_cast<double>(fr.W) / w, sy = static_cast<double>(fr.H) / h;
  for (int yy = by0; yy <= by1; ++yy) {
    uint16_t* d = dst.Row(yy);
    double dy = yy + 0.5 - y;
    for (int xx = bx0; xx <= bx1; ++xx) {
      double dx = xx + 0.5 - x;
      // Turn back into the unrotated box.
      double ux = dx * c + dy * s + px, uy = -dx * s + dy * c + py;
      if (ux < 0 || uy < 0 || ux >= w || uy >= h) continue;
      int tx = std::min(fr.W - 1, static_cast<int>(ux * sx));
      int ty = std::min(fr.H - 1, static_cast<int>(uy * sy));
      uint16_t p = e.Picture.Row(fr.Y + ty)[fr.X + tx];
      if (e.Transparent && p == e.TransparentColor) continue;
      switch (blend) {
        case Blend::Copy: d[xx] = p; break;
        case Blend::Alpha: d[xx] = Mix(d[xx], p, alpha); break;
        case Blend::Add: d[xx] = AddLight(d[xx], p, alpha); break;
      }
    }
  }
}
