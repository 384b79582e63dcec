// A kept frame put down: the draws of a DrawList onto a surface, in their order.
#include "platform/surface.h"
#include "platform/sprites.h"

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
        s.CopyRect(src.IsKept ? src.Kept : *src.Live, copy.From, c.X, c.Y);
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
