// A kept frame put down: the draws of a DrawList onto a surface, in their order.
#include <algorithm>

#include "platform/sprites.h"
#include "platform/surface.h"

void PlayDrawList(const DrawList& list, Surface& s, SpriteLibrary& lib) {
  // The list puts its pixels down itself: nothing records while it plays.
  const DrawRecording none(nullptr, nullptr);
  for (const DrawList::Command& c : list.Commands) {
    switch (c.What) {
      case DrawList::Op::Fill: s.Fill(c.Colour); break;
      case DrawList::Op::FillRect: s.FillRect(c.X, c.Y, c.W, c.H, c.Colour); break;
      case DrawList::Op::CopyRect: {
        const DrawList::Copy& copy = list.Copies[c.Index];
        const DrawList::Source& src = list.Sources[copy.Source];
        s.CopyRect(*src.Live, copy.From, c.X, c.Y);
        // What the source held when the frame copied it, where it has changed since.
        for (size_t k = src.Patches.size(); k-- > copy.PatchesBefore;) {
          const DrawList::Patch& p = src.Patches[k];
          const int x0 = std::max(p.Area.X, copy.From.X), x1 = std::min(p.Area.X + p.Area.W, copy.From.X + copy.From.W);
          const int y0 = std::max(p.Area.Y, copy.From.Y), y1 = std::min(p.Area.Y + p.Area.H, copy.From.Y + copy.From.H);
          for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
              s.SetPixel(x - copy.From.X + c.X, y - copy.From.Y + c.Y,
                         p.Pixels[static_cast<size_t>(y - p.Area.Y) * p.Area.W + (x - p.Area.X)]);
        }
        break;
      }
      case DrawList::Op::Pixel: s.SetPixel(c.X, c.Y, c.Colour); break;
      case DrawList::Op::Line: s.PutLine(c.X, c.Y, c.W, c.H, c.Colour); break;
      case DrawList::Op::Text: CanvasTextOut(s, c.X, c.Y, list.Texts[c.Index], c.Colour); break;
      case DrawList::Op::Sprite: lib.Paint(s, list.Sprites[c.Index]); break;
      case DrawList::Op::Call: list.Hooks[c.Index](); break;
    }
  }
}
