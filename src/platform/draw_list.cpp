#include "platform/draw_list.h"

#include "platform/sprites.h"

#include <cmath>

DrawList* DrawRecorder = nullptr;
const Mover* CurrentMover = nullptr;
const Surface* RecordedSurface = nullptr;

bool RecordPixel(const Surface& s, int x, int y, uint16_t c) {
  DrawList* l = RecorderOf(s);
  if (!l) return false;
  l->Pixel(x, y, c);
  return true;
}

void DrawList::Clear() {
  Commands.clear();
  Sources.clear();
  Copies.clear();
  Texts.clear();
  Sprites.clear();
  Hooks.clear();
  MoverList.clear();
}

void DrawList::Push(Command c) {
  if (CurrentMover) {
    if (MoverList.empty() || MoverList.back().Id != CurrentMover->Id) MoverList.push_back(*CurrentMover);
    c.Mover = static_cast<int32_t>(MoverList.size() - 1);
  }
  Commands.push_back(c);
}

void DrawList::Fill(uint16_t c) { Push({Op::Fill, c, 0, 0, 0, 0, 0}); }

void DrawList::FillRect(int x, int y, int w, int h, uint16_t c) { Push({Op::FillRect, c, x, y, w, h, 0}); }

void DrawList::CopyRect(const Surface& src, const Rect& from, int dx, int dy) {
  // The surface as it stands: one not yet kept since it last changed is read live.
  uint32_t source = 0;
  while (source < Sources.size() && !(Sources[source].Live == &src && !Sources[source].IsKept)) ++source;
  if (source == Sources.size()) Sources.push_back({&src, Surface(), false});
  Copies.push_back({source, from});
  Push({Op::CopyRect, 0, dx, dy, 0, 0, static_cast<uint32_t>(Copies.size() - 1)});
}

void DrawList::Pixel(int x, int y, uint16_t c) { Push({Op::Pixel, c, x, y, 0, 0, 0}); }

void DrawList::Line(int x0, int y0, int x1, int y1, uint16_t c) { Push({Op::Line, c, x0, y0, x1, y1, 0}); }

void DrawList::Text(int x, int y, std::string_view text, uint16_t c) {
  Texts.emplace_back(text);
  Push({Op::Text, c, x, y, 0, 0, static_cast<uint32_t>(Texts.size() - 1)});
}

void DrawList::Sprite(const SpriteDraw& d) {
  Sprites.push_back(d);
  Push({Op::Sprite, 0, 0, 0, 0, 0, static_cast<uint32_t>(Sprites.size() - 1)});
}

void DrawList::Call(Hook h) {
  Hooks.push_back(h);
  Push({Op::Call, 0, 0, 0, 0, 0, static_cast<uint32_t>(Hooks.size() - 1)});
}

void DrawList::BeforeWrite(const Surface& s) {
  for (Source& src : Sources)
    if (src.Live == &s && !src.IsKept) {
      src.Kept = s;
      src.IsKept = true;
    }
}

void DrawList::PlayOne(Surface& s, SpriteLibrary& lib, const Command& c, int dx, int dy) const {
  switch (c.What) {
    case Op::Fill: s.Fill(c.Colour); break;
    case Op::FillRect: s.FillRect(c.X + dx, c.Y + dy, c.W, c.H, c.Colour); break;
    case Op::CopyRect: {
      const Copy& copy = Copies[c.Index];
      const Source& src = Sources[copy.Source];
      s.CopyRect(src.IsKept ? src.Kept : *src.Live, copy.From, c.X + dx, c.Y + dy);
      break;
    }
    case Op::Pixel: s.SetPixel(c.X + dx, c.Y + dy, c.Colour); break;
    case Op::Line: s.PutLine(c.X + dx, c.Y + dy, c.W + dx, c.H + dy, c.Colour); break;
    case Op::Text: CanvasTextOut(s, c.X + dx, c.Y + dy, Texts[c.Index], c.Colour); break;
    case Op::Sprite: {
      if (dx == 0 && dy == 0) {
        lib.Paint(s, Sprites[c.Index]);
        break;
      }
      SpriteDraw d = Sprites[c.Index];
      d.PlainX += dx, d.PlainY += dy, d.X += dx, d.Y += dy;
      lib.Paint(s, d);
      break;
    }
    case Op::Call: Hooks[c.Index](); break;
  }
}

void DrawList::Play(Surface& s, SpriteLibrary& lib) const {
  // The list puts its pixels down itself: nothing records while it plays.
  const DrawRecording none(nullptr, nullptr);
  for (const Command& c : Commands) PlayOne(s, lib, c, 0, 0);
}

void DrawList::Play(Surface& s, SpriteLibrary& lib, const std::vector<Mover>& before, double t, double jump) const {
  const DrawRecording none(nullptr, nullptr);
  // Whole pixels, so a thing standing still between the frames is not shaken.
  std::vector<int> dx(MoverList.size(), 0), dy(MoverList.size(), 0);
  for (size_t i = 0; i < MoverList.size(); ++i) {
    const Mover& now = MoverList[i];
    for (const Mover& b : before) {
      if (b.Id != now.Id) continue;
      const double ox = b.X - now.X, oy = b.Y - now.Y;
      if (std::abs(ox) <= jump && std::abs(oy) <= jump) {
        dx[i] = static_cast<int>(std::lround(ox * (1 - t)));
        dy[i] = static_cast<int>(std::lround(oy * (1 - t)));
      }
      break;
    }
  }
  for (const Command& c : Commands)
    PlayOne(s, lib, c, c.Mover >= 0 ? dx[static_cast<size_t>(c.Mover)] : 0, c.Mover >= 0 ? dy[static_cast<size_t>(c.Mover)] : 0);
}
