// A kept frame put down: the draws of a DrawList onto a surface, in their order.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sprites.h"
#include "platform/surface.h"

void PlayDrawList(const DrawList& list, Surface& s, SpriteLibrary& lib) {
  // The list puts its pixels down itself: nothing records while it plays.
  const DrawRecording none(nullptr, nullptr);
  for (const DrawList::Command& c : list.Commands) list.PlayOne(c, s, lib, 0, 0);
}

void PlayDrawListBetween(const DrawList& list, Surface& s, SpriteLibrary& lib, const std::vector<Mover>& before, double t,
                         double jump) {
  const DrawRecording none(nullptr, nullptr);
  // Whole pixels, so a thing standing still between the frames is not shaken.
  std::vector<int> dx(list.MoverList.size(), 0), dy(list.MoverList.size(), 0);
  for (size_t i = 0; i < list.MoverList.size(); ++i) {
    const Mover& now = list.MoverList[i];
    const auto b = std::lower_bound(before.begin(), before.end(), now.Id, [](const Mover& m, int32_t id) { return m.Id < id; });
    if (b == before.end() || b->Id != now.Id) continue;
    const double ox = b->X - now.X, oy = b->Y - now.Y;
    if (std::abs(ox) <= jump && std::abs(oy) <= jump) {
      dx[i] = static_cast<int>(std::lround(ox * (1 - t)));
      dy[i] = static_cast<int>(std::lround(oy * (1 - t)));
    }
  }
  for (const DrawList::Command& c : list.Commands) {
    const bool moves = c.Mover >= 0;
    list.PlayOne(c, s, lib, moves ? dx[static_cast<size_t>(c.Mover)] : 0, moves ? dy[static_cast<size_t>(c.Mover)] : 0);
  }
}

void DrawList::PlayOne(const Command& c, Surface& s, SpriteLibrary& lib, int dx, int dy) const {
  switch (c.What) {
    case DrawList::Op::Fill: s.Fill(c.Colour); break;
    case DrawList::Op::FillRect: s.FillRect(c.X + dx, c.Y + dy, c.W, c.H, c.Colour); break;
    case DrawList::Op::CopyRect: {
      const DrawList::Copy& copy = Copies[c.Index];
      const DrawList::Source& src = Sources[copy.Source];
      const int tx = c.X + dx, ty = c.Y + dy;
      s.CopyRect(*src.Live, copy.From, tx, ty);
      // What the source held when the frame copied it, where it has changed since.
      for (size_t k = src.Patches.size(); k-- > copy.PatchesBefore;) {
        const DrawList::Patch& p = src.Patches[k];
        const int x0 = std::max(p.Area.X, copy.From.X), x1 = std::min(p.Area.X + p.Area.W, copy.From.X + copy.From.W);
        const int y0 = std::max(p.Area.Y, copy.From.Y), y1 = std::min(p.Area.Y + p.Area.H, copy.From.Y + copy.From.H);
        // Clipped to the surface, a row of the patch at a time.
        const int ox = tx - copy.From.X, oy = ty - copy.From.Y;
        const int cx0 = std::max(x0, -ox), cx1 = std::min(x1, s.Width() - ox);
        const int cy0 = std::max(y0, -oy), cy1 = std::min(y1, s.Height() - oy);
        if (cx0 >= cx1 || cy0 >= cy1 || Unseen(s)) continue;
        s.NoteWrite(cx0 + ox, cy0 + oy, cx1 - cx0, cy1 - cy0);
        for (int y = cy0; y < cy1; ++y)
          std::memcpy(s.Row(y + oy) + cx0 + ox, p.Pixels.data() + static_cast<size_t>(y - p.Area.Y) * p.Area.W + (cx0 - p.Area.X),
                      static_cast<size_t>(cx1 - cx0) * sizeof(uint16_t));
      }
      break;
    }
    case DrawList::Op::Pixel: s.SetPixel(c.X + dx, c.Y + dy, c.Colour); break;
    case DrawList::Op::Line: s.PutLine(c.X + dx, c.Y + dy, c.W + dx, c.H + dy, c.Colour); break;
    case DrawList::Op::Text: CanvasTextOut(s, c.X + dx, c.Y + dy, Texts[c.Index], c.Colour); break;
    case DrawList::Op::OutlinedText:
      CanvasOutlinedTextOut(s, c.X + dx, c.Y + dy, Texts[c.Index], c.Colour, static_cast<uint16_t>(c.W));
      break;
    case DrawList::Op::Sprite: {
      if (dx == 0 && dy == 0) {
        lib.Paint(s, Sprites[c.Index]);
        break;
      }
      SpriteDraw d = Sprites[c.Index];
      d.PlainX += dx, d.PlainY += dy, d.X += dx, d.Y += dy;
      lib.Paint(s, d);
      break;
    }
    case DrawList::Op::Call: Hooks[c.Index](); break;
  }
}
