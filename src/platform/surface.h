#pragma once
// Software surfaces in 16-bit RGB565: the screen's back surface and off-screen pictures.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xF8) >> 3));
}
inline constexpr int R565(uint16_t c) { return ((c >> 11) & 31) * 255 / 31; }
inline constexpr int G565(uint16_t c) { return ((c >> 5) & 63) * 255 / 63; }
inline constexpr int B565(uint16_t c) { return (c & 31) * 255 / 31; }

struct Rect {
  int X = 0, Y = 0, W = 0, H = 0;
};

// A row of RGB565 to opaque 32-bit XRGB, each channel as R565, G565 and B565 give it.
void Rgb565RowToXrgb8888(const uint16_t* src, uint32_t* dst, int n);
class Surface;
// The whole of `src` as 32-bit XRGB into a w x h box whose rows lie `pitch` bytes apart, each
// box pixel taking the source pixel under its centre (whole factors repeat every pixel).
void Rgb565ToXrgb8888Scaled(const Surface& src, uint8_t* box, int pitch, int w, int h);
// The same for the box pixels an area of `src` fills; the rest of the box is left as it is.
void Rgb565ToXrgb8888ScaledArea(const Surface& src, uint8_t* box, int pitch, int w, int h, const Rect& area);

// The surface nobody looks at while this points to it (a headless run's screen between the
// frames it keeps): draws onto it do everything but the pixel work, so what the game decides
// while drawing, and every number it draws by chance, stay as they are.
extern const Surface* UnseenSurface;
class DrawList;
// While set, the draws onto RecordedSurface go into this list in place of their pixels (below);
// a draw onto another surface first lets the list keep what it reads.
extern DrawList* DrawRecorder;
extern const Surface* RecordedSurface;
// True when the list took a pixel of `s` (the caller then writes nothing).
bool RecordPixel(const Surface& s, int x, int y, uint16_t c);

class Surface {
 public:
  Surface() = default;
  Surface(int w, int h, uint16_t fill = 0) { Create(w, h, fill); }
  // A copy tracks no changes of its own; a surface given other pixels counts them all changed.
  Surface(const Surface& o) : W(o.W), H(o.H), Pixels(o.Pixels), Pen(o.Pen), PenX(o.PenX), PenY(o.PenY) {}
  Surface(Surface&& o) noexcept
      : W(o.W), H(o.H), Pixels(std::move(o.Pixels)), Pen(o.Pen), PenX(o.PenX), PenY(o.PenY), Changed(std::move(o.Changed)) {
    Unmirror(o);
  }
  Surface& operator=(const Surface& o) {
    if (this != &o) Take(o.W, o.H, std::vector<uint16_t>(o.Pixels), o);
    return *this;
  }
  Surface& operator=(Surface&& o) noexcept {
    if (this != &o) Take(o.W, o.H, std::move(o.Pixels), o), Unmirror(o);
    return *this;
  }
  void Create(int w, int h, uint16_t fill = 0);
  void Free();
  bool Empty() const { return Pixels.empty(); }

  int Width() const { return W; }
  int Height() const { return H; }
  // A write through a row notes its area (NoteWrite), as the surface's own draws do.
  uint16_t* Row(int y) { return Pixels.data() + static_cast<size_t>(y) * W; }
  const uint16_t* Row(int y) const { return Pixels.data() + static_cast<size_t>(y) * W; }
  // The pixels to write as they come: the surface forgets what it mirrors, and counts all of
  // them changed.
  std::vector<uint16_t>& Data() {
    Unmirror(*this);
    MarkAllChanged();
    return Pixels;
  }
  const std::vector<uint16_t>& Data() const { return Pixels; }
  // Every pixel from `bytes` (W x H of them, row by row, in the machine's order), noting only
  // the tiles whose pixels change.
  void Assign(const uint8_t* bytes);
  // The pixels of a rectangle are about to change.
  void NoteWrite(int x, int y, int w, int h) const {
    if (!Copied.Tiles.empty() || !Changed.empty()) MarkWritten(x, y, w, h);
  }

  // The tiles of TileW x TileH pixels written since the last ForgetChanges, one byte each, row
  // by row, ChangedColumns() a row: a present compares only those with what it showed. Empty
  // until TrackChanges, which counts every tile changed.
  static constexpr int TileW = 32, TileH = 8;
  void TrackChanges() const;
  bool TracksChanges() const { return !Changed.empty(); }
  const std::vector<uint8_t>& ChangedTiles() const { return Changed; }
  int ChangedColumns() const { return (W + TileW - 1) / TileW; }
  void ForgetChanges() const;

  void Fill(uint16_t c);
  void FillRect(int x, int y, int w, int h, uint16_t c);  // clipped
  // Copies a rectangle of src with its top-left corner at (dx, dy), clipped on both sides. A
  // copy of the whole surface from the corner of src (the background under every frame) copies
  // again only what either has written since the last such copy from the same src.
  void CopyRect(const Surface& src, const Rect& from, int dx, int dy);
  void SetPixel(int x, int y, uint16_t c) {
    if (DrawRecorder && RecordPixel(*this, x, y, c)) return;
    if (this == UnseenSurface) return;
    if (x >= 0 && y >= 0 && x < W && y < H) {
      if (!Copied.Tiles.empty()) Copied.Tiles[static_cast<size_t>(y / TileH) * Copied.Columns + x / TileW] = 1;
      if (!Changed.empty()) Changed[static_cast<size_t>(y / TileH) * ChangedColumns() + x / TileW] = 1;
      Pixels[static_cast<size_t>(y) * W + x] = c;
    }
  }
  uint16_t GetPixel(int x, int y) const {
    return (x >= 0 && y >= 0 && x < W && y < H) ? Pixels[static_cast<size_t>(y) * W + x] : 0;
  }

  // The canvas: a pen for lines and text in the system font. Colours are 8-bit RGB.
  void SetPenColor(int r, int g, int b) { Pen = Rgb565(r, g, b); }
  void MoveTo(int x, int y) {
    PenX = x;
    PenY = y;
  }
  void LineTo(int x, int y);  // draws from the pen to (x, y), end point excluded, as canvases do
  // A line as LineTo draws it, from (x0, y0) to (x1, y1) in colour c; the pen ends at (x1, y1).
  void PutLine(int x0, int y0, int x1, int y1, uint16_t c);
  // Text in the canvas font ("Times New Roman" 8 bold) with its top-left corner at (x, y).
  void TextOut(int x, int y, std::string_view text, int r, int g, int b);

 private:
  // After a whole copy this surface equals the one it mirrors (Of) wherever neither has been
  // written since, which both note by tiles; a surface takes part in one such pair at most. A
  // copied surface starts apart.
  struct Mirror {
    Mirror() = default;
    Mirror(const Mirror&) {}
    Mirror& operator=(const Mirror&) {
      Of = By = nullptr;
      Tiles.clear();
      return *this;
    }
    const Surface* Of = nullptr;  // the surface this one mirrors
    const Surface* By = nullptr;  // the surface that mirrors this one
    std::vector<uint8_t> Tiles;   // written since the copy; empty while apart
    int Columns = 0;
  };
  static void Unmirror(const Surface& s);
  void Take(int w, int h, std::vector<uint16_t>&& pixels, const Surface& pen);
  void MarkWritten(int x, int y, int w, int h) const;
  void MarkAllChanged() const;
  void CopyWhole(const Surface& src);

  int W = 0, H = 0;
  std::vector<uint16_t> Pixels;
  uint16_t Pen = 0;
  int PenX = 0, PenY = 0;
  mutable Mirror Copied;
  mutable std::vector<uint8_t> Changed;  // written since the last ForgetChanges; empty: not tracked
};

inline bool Unseen(const Surface& s) { return &s == UnseenSurface; }
// `s` (or none) unseen for a scope; the one before comes back after it.
class UnseenScope {
 public:
  explicit UnseenScope(const Surface* s) : Before(UnseenSurface) { UnseenSurface = s; }
  ~UnseenScope() { UnseenSurface = Before; }
  UnseenScope(const UnseenScope&) = delete;
  UnseenScope& operator=(const UnseenScope&) = delete;

 private:
  const Surface* Before;
};

// The canvas font. Drawn with SDL2_ttf when a suitable face is installed, otherwise with a small
// built-in bitmap font, so text never fails.
void CanvasTextOut(Surface& s, int x, int y, std::string_view text, uint16_t colour);
// The same over its dark edge: the pixels of the text drawn in `edge` one pixel off in each of
// the eight directions, then the text in `colour` over them, kept as one picture per text.
void CanvasOutlinedTextOut(Surface& s, int x, int y, std::string_view text, uint16_t colour, uint16_t edge);
int CanvasTextWidth(std::string_view text);
// The box about a text's top-left corner that either draw of it may write (its edge included).
Rect CanvasTextBox(std::string_view text);
bool CanvasFontIsTrueType();
// The canvas takes the game's single-byte Cyrillic code page; typed text and the network speak UTF-8.
std::string Cp1251ToUtf8(std::string_view text);
std::string Utf8ToCp1251(std::string_view text);

// A frame's picture kept as the draws that make it. While a list records a surface, every draw
// onto that surface is kept with its parameters resolved and writes no pixel; playing the list
// later puts down the same pixels in the same order. A draw onto another surface that a kept
// copy reads from (the background, stained by a gib after the frame copied it) first has the
// list keep the pixels it covers as they were.
struct SpriteEntry;
class SpriteLibrary;
struct PictureBetween;

// One draw of the sprite library, as the library resolved it.
struct SpriteDraw {
  SpriteEntry* Entry = nullptr;
  int Frame = 0;
  bool Plain = false;  // a frame put down at (PlainX, PlainY); otherwise turned and scaled
  int PlainX = 0, PlainY = 0;
  double X = 0, Y = 0;
  int W = 0, H = 0;
  double Cx = 0, Cy = 0;
  int Angle = 0;
  uint8_t Blend = 0;  // 0 copy, 1 mixed, 2 added
  int Alpha = 255;
};

// A thing that moves from frame to frame (a fighter, a shot, a gib), by an id stable between two
// frames, at its simulated place. Every draw made while it is the current mover belongs to it,
// so a picture put down between two frames can place the draw between the mover's two places.
struct Mover {
  int32_t Id;
  double X, Y;
};
extern const Mover* CurrentMover;

// The draws of a scope belong to `id` at (x, y); the mover before comes back after it.
class MoverScope {
 public:
  MoverScope(int32_t id, double x, double y) : Me{id, x, y}, Before(CurrentMover) { CurrentMover = &Me; }
  ~MoverScope() { CurrentMover = Before; }
  MoverScope(const MoverScope&) = delete;
  MoverScope& operator=(const MoverScope&) = delete;

 private:
  Mover Me;
  const Mover* Before;
};

class DrawList {
 public:
  using Hook = void (*)();

  void Clear();
  bool Empty() const { return Commands.empty(); }
  size_t Size() const { return Commands.size(); }

  // What the recorder keeps.
  void Fill(uint16_t c);
  void FillRect(int x, int y, int w, int h, uint16_t c);
  void CopyRect(const Surface& src, const Rect& from, int dx, int dy);
  void Pixel(int x, int y, uint16_t c);
  void Line(int x0, int y0, int x1, int y1, uint16_t c);
  void Text(int x, int y, std::string_view text, uint16_t c);
  void OutlinedText(int x, int y, std::string_view text, uint16_t c, uint16_t edge);
  void Sprite(const SpriteDraw& d);
  // Something of the screens that draws (and may act) when the picture is put down, not while
  // the frame is worked out.
  void Call(Hook h);
  // `s` is about to change within `area`: the copies kept from it keep what they read there.
  void BeforeWrite(const Surface& s, const Rect& area);
  // The movers of the list, in the order their first draws came.
  const std::vector<Mover>& Movers() const { return MoverList; }
  // Changes with every Clear: a list played again with the same count is the same list.
  uint64_t Version() const { return Cleared; }
  // Where the draws of the list may write: false when one may write anywhere (a fill of the whole
  // surface, a hook).
  bool Areas(std::vector<Rect>& out) const;

 private:
  friend void PlayDrawList(const DrawList& list, Surface& s, SpriteLibrary& lib);
  friend void PlayDrawListBetween(const DrawList& list, Surface& s, SpriteLibrary& lib, const std::vector<Mover>& before,
                                  double t, double jump, PictureBetween* last, const DrawList* over);
  enum class Op : uint8_t { Fill, FillRect, CopyRect, Pixel, Line, Text, OutlinedText, Sprite, Call };
  struct Command {
    Op What;
    uint16_t Colour;
    int32_t X, Y, W, H;
    uint32_t Index;      // into Copies, Texts, Sprites or Hooks
    int32_t Mover = -1;  // into MoverList; -1 stays put
  };
  void Push(Command c);
  // One draw put down `dx`, `dy` from its place (draw_play.cpp).
  void PlayOne(const Command& c, Surface& s, SpriteLibrary& lib, int dx, int dy) const;
  // The part `area` (of the surface) of a copy put down dx, dy from its place.
  void PlayCopy(const Command& c, Surface& s, int dx, int dy, const Rect& area) const;
  // The pixels a draw put down dx, dy from its place may write; false: anywhere.
  bool AreaOf(const Command& c, int dx, int dy, Rect& r) const;
  // The pixels of an area of a source as they were before a write.
  struct Patch {
    Rect Area;
    std::vector<uint16_t> Pixels;
  };
  struct Source {
    const Surface* Live;
    std::vector<Patch> Patches;
  };
  // A copy reads the live source with the patches kept after it undone, newest first.
  struct Copy {
    uint32_t Source;
    Rect From;
    size_t PatchesBefore;
  };
  std::vector<Command> Commands;
  std::vector<Source> Sources;
  std::vector<Copy> Copies;
  std::vector<std::string> Texts;
  std::vector<SpriteDraw> Sprites;
  std::vector<Hook> Hooks;
  std::vector<Mover> MoverList;
  uint64_t Cleared = 0;
};

// What a picture between two frames leaves for the next picture of the same frame: where it put
// each mover and where it drew over the list, so that the next draws again only where something
// moved, with the same pixels as drawing it all.
struct PictureBetween {
  const DrawList* List = nullptr;
  uint64_t Version = 0;
  size_t Commands = 0;
  const Surface* Onto = nullptr;
  std::vector<int> Dx, Dy;
  std::vector<Rect> Over;
  bool OverBounded = false;
  // The picture's draws again this time (for the benchmarks and tests): all of them, or only
  // the ones where something moved.
  size_t Played = 0;
};

// The list with every mover's draws moved back towards where `before` (sorted by id) had it: all
// the way at t = 0, not at all at t = 1. A mover `before` lacks, or one that jumped further than
// `jump` pixels (a respawn, a record of a pool taken by another thing), stays where it is. With
// `last`, the picture before on the same surface is reused where nothing moved since it and
// nothing was drawn over it: `over` is what the caller draws over this picture after it (or
// none), so that the next one puts back what it covered.
void PlayDrawListBetween(const DrawList& list, Surface& s, SpriteLibrary& lib, const std::vector<Mover>& before, double t,
                         double jump, PictureBetween* last = nullptr, const DrawList* over = nullptr);

// Puts the kept draws onto `s` in their order; a hook runs in its place. The list stays as it
// is, to be played again.
void PlayDrawList(const DrawList& list, Surface& s, SpriteLibrary& lib);

// The list that takes the draws onto `s` in place of their pixels, or none; a draw onto any
// other surface within `area` while a list records lets it keep what it reads there first.
inline DrawList* RecorderOf(const Surface& s, const Rect& area) {
  if (!DrawRecorder) return nullptr;
  if (&s == RecordedSurface) return DrawRecorder;
  DrawRecorder->BeforeWrite(s, area);
  return nullptr;
}

// `list` records the draws onto `s` for a scope; the recorder before comes back after it.
class DrawRecording {
 public:
  DrawRecording(DrawList* list, const Surface* s) : List(DrawRecorder), Target(RecordedSurface) {
    DrawRecorder = list;
    RecordedSurface = s;
  }
  ~DrawRecording() {
    DrawRecorder = List;
    RecordedSurface = Target;
  }
  DrawRecording(const DrawRecording&) = delete;
  DrawRecording& operator=(const DrawRecording&) = delete;

 private:
  DrawList* List;
  const Surface* Target;
};
