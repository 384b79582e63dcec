/*
 * Keeps draws as a flat list of commands and puts them down later. What does not fit a command
 * (text, sprite draws, copies, hooks) goes into a side list, and the command holds its index
 * there. A copy refers to its source surface without duplicating it until BeforeWrite announces a
 * change, which takes the snapshot that Play then reads.
 */
#include "platform/draw_list.h"

#include "platform/sprites.h"

// Set and restored together with RecordedSurface by DrawRecording; null while nothing records.
DrawList* DrawRecorder = nullptr;
const Surface* RecordedSurface = nullptr;

// True means the list took the pixel and the caller must not write it. On false the pixel is still
// to be written, and a recording list has already kept what it needs of s.
bool RecordPixel(const Surface& s, int x, int y, uint16_t c) {
  DrawList* l = RecorderOf(s);
  if (!l) return false;
  l->Pixel(x, y, c);
  return true;
}

// All lists go together, since the commands index into the others.
void DrawList::Clear() {
  Commands.clear();
  Sources.clear();
  Copies.clear();
  Texts.clear();
  Sprites.clear();
  Hooks.clear();
}

void DrawList::Fill(uint16_t c) { Commands.push_back({Op::Fill, c, 0, 0, 0, 0, 0}); }

void DrawList::FillRect(int x, int y, int w, int h, uint16_t c) { Commands.push_back({Op::FillRect, c, x, y, w, h, 0}); }

// Two copies from an unchanged surface share one source. If it is written between them, the first
// source is kept and the second copy gets a new live one. A live source is held by pointer, so the
// surface must last until the list is played.
void DrawList::CopyRect(const Surface& src, const Rect& from, int dx, int dy) {
  // The surface as it stands: one not yet kept since it last changed is read live.
  uint32_t source = 0;
  while (source < Sources.size() && !(Sources[source].Live == &src && !Sources[source].IsKept)) ++source;
  if (source == Sources.size()) Sources.push_back({&src, Surface(), false});
  Copies.push_back({source, from});
  Commands.push_back({Op::CopyRect, 0, dx, dy, 0, 0, static_cast<uint32_t>(Copies.size() - 1)});
}

void DrawList::Pixel(int x, int y, uint16_t c) { Commands.push_back({Op::Pixel, c, x, y, 0, 0, 0}); }

// The end point travels in W and H, which Play hands to PutLine as coordinates.
void DrawList::Line(int x0, int y0, int x1, int y1, uint16_t c) { Commands.push_back({Op::Line, c, x0, y0, x1, y1, 0}); }

void DrawList::Text(int x, int y, std::string_view text, uint16_t c) {
  Texts.emplace_back(text);
  Commands.push_back({Op::Text, c, x, y, 0, 0, static_cast<uint32_t>(Texts.size() - 1)});
}

void DrawList::Sprite(const SpriteDraw& d) {
  Sprites.push_back(d);
  Commands.push_back({Op::Sprite, 0, 0, 0, 0, 0, static_cast<uint32_t>(Sprites.size() - 1)});
}

void DrawList::Call(Hook h) {
  Hooks.push_back(h);
  Commands.push_back({Op::Call, 0, 0, 0, 0, 0, static_cast<uint32_t>(Hooks.size() - 1)});
}

// Must run before the pixels change. Sources already kept are passed over, so they hold their
// older picture.
void DrawList::BeforeWrite(const Surface& s) {
  for (Source& src : Sources)
    if (src.Live == &s && !src.IsKept) {
      src.Kept = s;
      src.IsKept = true;
    }
}

void DrawList::Play(Surface& s, SpriteLibrary& lib) const {
  // The list puts its pixels down itself: nothing records while it plays.
  const DrawRecording none(nullptr, nullptr);
  for (const Command& c : Commands) {
    switch (c.What) {
      case Op::Fill: s.Fill(c.Colour); break;
      case Op::FillRect: s.FillRect(c.X, c.Y, c.W, c.H, c.Colour); break;
      case Op::CopyRect: {
        const Copy& copy = Copies[c.Index];
        const Source& src = Sources[copy.Source];
        s.CopyRect(src.IsKept ? src.Kept : *src.Live, copy.From, c.X, c.Y);
        break;
      }
      case Op::Pixel: s.SetPixel(c.X, c.Y, c.Colour); break;
      case Op::Line: s.PutLine(c.X, c.Y, c.W, c.H, c.Colour); break;
      case Op::Text: CanvasTextOut(s, c.X, c.Y, Texts[c.Index], c.Colour); break;
      case Op::Sprite: lib.Paint(s, Sprites[c.Index]); break;
      case Op::Call: Hooks[c.Index](); break;
    }
  }
}
