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

namespace {
// Which tiles of the surface (Surface::TileW x TileH) a picture draws again.
struct TileMask {
  int Columns = 0, Rows = 0;
  std::vector<uint8_t> Tiles;
  size_t Marked = 0;
  TileMask(const Surface& s)
      : Columns((s.Width() + Surface::TileW - 1) / Surface::TileW),
        Rows((s.Height() + Surface::TileH - 1) / Surface::TileH),
        Tiles(static_cast<size_t>(Columns) * Rows, 0) {}
  // The tiles a rectangle lies on, clipped to the surface; empty (X0 > X1) when it lies off it.
  struct Span {
    int X0 = 1, Y0 = 1, X1 = 0, Y1 = 0;
  };
  Span SpanOf(const Rect& r) const {
    Span t;
    if (r.W <= 0 || r.H <= 0 || r.X + r.W <= 0 || r.Y + r.H <= 0 || r.X >= Columns * Surface::TileW ||
        r.Y >= Rows * Surface::TileH)
      return t;
    t.X0 = std::max(0, r.X) / Surface::TileW, t.Y0 = std::max(0, r.Y) / Surface::TileH;
    t.X1 = (std::min(Columns * Surface::TileW, r.X + r.W) - 1) / Surface::TileW;
    t.Y1 = (std::min(Rows * Surface::TileH, r.Y + r.H) - 1) / Surface::TileH;
    return t;
  }
  void Mark(const Span& t) {
    for (int y = t.Y0; y <= t.Y1; ++y) {
      uint8_t* row = Tiles.data() + static_cast<size_t>(y) * Columns;
      for (int x = t.X0; x <= t.X1; ++x) Marked += 1 - row[x], row[x] = 1;
    }
  }
  // Past a third of the screen, drawing it all costs no more.
  bool TooMany() const { return Marked * 3 > Tiles.size(); }
  void Mark(const Rect& r) { Mark(SpanOf(r)); }
  bool Meets(const Span& t) const {
    for (int y = t.Y0; y <= t.Y1; ++y) {
      const uint8_t* row = Tiles.data() + static_cast<size_t>(y) * Columns;
      for (int x = t.X0; x <= t.X1; ++x)
        if (row[x]) return true;
    }
    return false;
  }
};

bool AnyWritten(const Surface& s) {
  const std::vector<uint8_t>& t = s.ChangedTiles();
  return std::find(t.begin(), t.end(), uint8_t{1}) != t.end();
}
}  // namespace

bool DrawList::Areas(std::vector<Rect>& out) const {
  out.clear();
  for (const Command& c : Commands) {
    Rect r;
    if (!AreaOf(c, 0, 0, r)) return false;
    out.push_back(r);
  }
  return true;
}

bool DrawList::AreaOf(const Command& c, int dx, int dy, Rect& r) const {
  switch (c.What) {
    case Op::FillRect: r = Rect{c.X + dx, c.Y + dy, c.W, c.H}; return true;
    case Op::CopyRect: {
      const Copy& copy = Copies[c.Index];
      r = Rect{c.X + dx, c.Y + dy, copy.From.W, copy.From.H};
      return true;
    }
    case Op::Pixel: r = Rect{c.X + dx, c.Y + dy, 1, 1}; return true;
    case Op::Line:
      r = Rect{std::min(c.X, c.W) + dx, std::min(c.Y, c.H) + dy, std::abs(c.W - c.X) + 1, std::abs(c.H - c.Y) + 1};
      return true;
    case Op::Text:
    case Op::OutlinedText: {
      const Rect box = CanvasTextBox(Texts[c.Index]);
      r = Rect{c.X + dx + box.X, c.Y + dy + box.Y, box.W, box.H};
      return true;
    }
    case Op::Sprite: {
      const SpriteDraw& d = Sprites[c.Index];
      if (d.Plain) {
        r = Rect{d.PlainX + dx, d.PlainY + dy, d.Entry->FrameWidth(), d.Entry->FrameHeight()};
        return true;
      }
      // Every corner of the turned box lies within this reach of the pivot, whatever the turn.
      const double rx = std::max(std::fabs(d.Cx), std::fabs(1 - d.Cx)) * d.W, ry = std::max(std::fabs(d.Cy), std::fabs(1 - d.Cy)) * d.H;
      if (!(rx < 1e6 && ry < 1e6 && std::fabs(d.X) < 1e6 && std::fabs(d.Y) < 1e6)) return false;
      const int reach = static_cast<int>(std::ceil(std::sqrt(rx * rx + ry * ry))) + 2;
      const int px = static_cast<int>(std::floor(d.X)) + dx, py = static_cast<int>(std::floor(d.Y)) + dy;
      r = Rect{px - reach, py - reach, 2 * reach + 2, 2 * reach + 2};
      return true;
    }
    default: return false;
  }
}

void PlayDrawListBetween(const DrawList& list, Surface& s, SpriteLibrary& lib, const std::vector<Mover>& before, double t,
                         double jump, PictureBetween* last, const DrawList* over) {
  using Command = DrawList::Command;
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
  auto offsetX = [&](const Command& c) { return c.Mover >= 0 ? dx[static_cast<size_t>(c.Mover)] : 0; };
  auto offsetY = [&](const Command& c) { return c.Mover >= 0 ? dy[static_cast<size_t>(c.Mover)] : 0; };
  std::vector<Rect> overNow;
  const bool overBounded = !over || over->Areas(overNow);
  const std::vector<Command>& commands = list.Commands;
  // The picture before is this list's on this surface, untouched since it was shown but for what
  // was drawn over it, and it starts from a copy of the whole surface that can be put back a
  // part at a time.
  bool reuse = last && last->List == &list && last->Version == list.Version() && last->Commands == commands.size() &&
               last->Onto == &s && last->Dx.size() == dx.size() && last->OverBounded && overBounded && s.TracksChanges() &&
               !AnyWritten(s) && !commands.empty() && commands[0].What == DrawList::Op::CopyRect && commands[0].Mover < 0 &&
               commands[0].X == 0 && commands[0].Y == 0;
  if (reuse) {
    const Rect& from = list.Copies[commands[0].Index].From;
    const Surface& src = *list.Sources[list.Copies[commands[0].Index].Source].Live;
    reuse = from.X == 0 && from.Y == 0 && from.W >= s.Width() && from.H >= s.Height() && src.Width() >= s.Width() &&
            src.Height() >= s.Height();
  }
  TileMask again(s);
  std::vector<TileMask::Span> areas;
  std::vector<uint8_t> drawn;
  if (reuse) {
    // What moved, where it was and where it goes, and what lay over the picture and will.
    for (const Rect& r : last->Over) again.Mark(r);
    for (const Rect& r : overNow) again.Mark(r);
    for (size_t i = 1; i < commands.size() && reuse && !again.TooMany(); ++i) {
      const Command& c = commands[i];
      // A draw that may write anywhere (a fill, a call) draws everything.
      reuse = c.What != DrawList::Op::Fill && c.What != DrawList::Op::Call;
      if (!reuse || c.Mover < 0) continue;
      const size_t m = static_cast<size_t>(c.Mover);
      if (last->Dx[m] == dx[m] && last->Dy[m] == dy[m]) continue;
      Rect was, now;
      reuse = list.AreaOf(c, last->Dx[m], last->Dy[m], was) && list.AreaOf(c, dx[m], dy[m], now);
      again.Mark(was);
      again.Mark(now);
    }
  }
  if (reuse && !again.TooMany()) {
    areas.resize(commands.size());
    for (size_t i = 1; i < commands.size() && reuse; ++i) {
      Rect area;
      reuse = list.AreaOf(commands[i], offsetX(commands[i]), offsetY(commands[i]), area);
      areas[i] = again.SpanOf(area);
    }
  }
  if (reuse && !again.TooMany()) {
    // Every draw that meets what is drawn again is drawn again whole, so what it covers is too.
    drawn.assign(commands.size(), 0);
    for (bool grew = true; grew && !again.TooMany();) {
      grew = false;
      for (size_t i = 1; i < commands.size(); ++i)
        if (!drawn[i] && again.Meets(areas[i])) {
          drawn[i] = 1;
          again.Mark(areas[i]);
          grew = true;
        }
    }
  }
  reuse = reuse && !again.TooMany();
  size_t played = 0;
  if (reuse) {
    const Command& base = commands[0];
    for (int ty = 0; ty < again.Rows; ++ty)
      for (int tx = 0; tx < again.Columns;) {
        if (!again.Tiles[static_cast<size_t>(ty) * again.Columns + tx]) {
          ++tx;
          continue;
        }
        const int first = tx;
        while (tx < again.Columns && again.Tiles[static_cast<size_t>(ty) * again.Columns + tx]) ++tx;
        const int x0 = first * Surface::TileW, y0 = ty * Surface::TileH;
        const Rect part{x0, y0, std::min(s.Width(), tx * Surface::TileW) - x0, std::min(s.Height(), y0 + Surface::TileH) - y0};
        list.PlayCopy(base, s, 0, 0, part);
      }
    for (size_t i = 1; i < commands.size(); ++i)
      if (drawn[i]) list.PlayOne(commands[i], s, lib, offsetX(commands[i]), offsetY(commands[i])), ++played;
  } else {
    for (const Command& c : commands) list.PlayOne(c, s, lib, offsetX(c), offsetY(c));
    played = commands.size();
  }
  if (!last) return;
  last->List = &list;
  last->Version = list.Version();
  last->Commands = commands.size();
  last->Onto = &s;
  last->Dx = std::move(dx);
  last->Dy = std::move(dy);
  last->Over = std::move(overNow);
  last->OverBounded = overBounded;
  last->Played = played;
}

void DrawList::PlayCopy(const Command& c, Surface& s, int dx, int dy, const Rect& area) const {
  const DrawList::Copy& copy = Copies[c.Index];
  const DrawList::Source& src = Sources[copy.Source];
  const int tx = c.X + dx, ty = c.Y + dy;
  // The part of the source that lands on the area.
  const int fx0 = std::max(copy.From.X, area.X - tx + copy.From.X), fy0 = std::max(copy.From.Y, area.Y - ty + copy.From.Y);
  const int fx1 = std::min(copy.From.X + copy.From.W, area.X + area.W - tx + copy.From.X);
  const int fy1 = std::min(copy.From.Y + copy.From.H, area.Y + area.H - ty + copy.From.Y);
  if (fx0 >= fx1 || fy0 >= fy1) return;
  const Rect from{fx0, fy0, fx1 - fx0, fy1 - fy0};
  const int px = tx + (fx0 - copy.From.X), py = ty + (fy0 - copy.From.Y);
  s.CopyRect(*src.Live, from, px, py);
  // What the source held when the frame copied it, where it has changed since.
  for (size_t k = src.Patches.size(); k-- > copy.PatchesBefore;) {
    const DrawList::Patch& p = src.Patches[k];
    const int x0 = std::max(p.Area.X, from.X), x1 = std::min(p.Area.X + p.Area.W, from.X + from.W);
    const int y0 = std::max(p.Area.Y, from.Y), y1 = std::min(p.Area.Y + p.Area.H, from.Y + from.H);
    // Clipped to the surface, a row of the patch at a time.
    const int ox = px - from.X, oy = py - from.Y;
    const int cx0 = std::max(x0, -ox), cx1 = std::min(x1, s.Width() - ox);
    const int cy0 = std::max(y0, -oy), cy1 = std::min(y1, s.Height() - oy);
    if (cx0 >= cx1 || cy0 >= cy1 || Unseen(s)) continue;
    s.NoteWrite(cx0 + ox, cy0 + oy, cx1 - cx0, cy1 - cy0);
    for (int y = cy0; y < cy1; ++y)
      std::memcpy(s.Row(y + oy) + cx0 + ox, p.Pixels.data() + static_cast<size_t>(y - p.Area.Y) * p.Area.W + (cx0 - p.Area.X),
                  static_cast<size_t>(cx1 - cx0) * sizeof(uint16_t));
  }
}

void DrawList::PlayOne(const Command& c, Surface& s, SpriteLibrary& lib, int dx, int dy) const {
  switch (c.What) {
    case DrawList::Op::Fill: s.Fill(c.Colour); break;
    case DrawList::Op::FillRect: s.FillRect(c.X + dx, c.Y + dy, c.W, c.H, c.Colour); break;
    case DrawList::Op::CopyRect: PlayCopy(c, s, dx, dy, Rect{c.X + dx, c.Y + dy, Copies[c.Index].From.W, Copies[c.Index].From.H}); break;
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
