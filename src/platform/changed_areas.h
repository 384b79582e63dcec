#pragma once
// What of the screen changed since the picture last shown: a window is sent only those parts.
#include <cstdint>
#include <vector>

#include "platform/surface.h"

class ChangedAreas {
 public:
  // The rectangles of `now` that differ from the picture of the last call, in screen pixels,
  // the whole screen the first time or after Forget; the picture kept becomes `now`.
  const std::vector<Rect>& Compare(const Surface& now);
  // The window lost what it showed (a new surface, an exposure): the next call sends it all.
  void Forget() { Shown.clear(); }

 private:
  std::vector<uint16_t> Shown;
  int W = 0, H = 0;
  std::vector<Rect> Areas;
};
