/*
 * Integer arithmetic fits the 4:3 picture into the window, and the rectangle it yields maps window
 * positions back to picture pixels.
 */
#include "platform/scaling.h"

#include <algorithm>

PictureRect PictureRectFor(int windowW, int windowH, bool fit) {
  const int w = std::max(windowW, 1), h = std::max(windowH, 1);
  const int scale = std::min(w / 640, h / 480);
  int pw, ph;
  if (!fit && scale >= 1) {
    pw = 640 * scale;
    ph = 480 * scale;
  } else if (w * 3 >= h * 4) {
    ph = h;
    pw = h * 4 / 3;
  } else {
    pw = w;
    ph = w * 3 / 4;
  }
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

void WindowToPicture(const PictureRect& r, int wx, int wy, int& x, int& y) {
  // Widened before multiplying, so a far-off position cannot overflow; a zero width divides by 1.
  x = std::clamp(static_cast<int>((static_cast<long long>(wx) - r.X) * 640 / std::max(r.W, 1)), 0, 639);
  y = std::clamp(static_cast<int>((static_cast<long long>(wy) - r.Y) * 480 / std::max(r.H, 1)), 0, 479);
}

void BoxSpan(int from, int to, int size, int box, int& first, int& end) {
  // The first box pixel whose centre falls at or past picture pixel p: (2x + 1) size >= 2 box p.
  auto firstAt = [&](int p) {
    const long long n = 2LL * box * p - size;
    if (n <= 0) return 0;
    // Rounds up: size 640, box 1000, p = 1 give n = 1360, and over 1280 that is box pixel 2.
    return static_cast<int>(std::min<long long>(box, (n + 2LL * size - 1) / (2LL * size)));
  };
  first = firstAt(from);
  // The end equals the next range's first, so adjoining ranges neither overlap nor leave a gap.
  end = to >= size ? box : firstAt(to);
}
