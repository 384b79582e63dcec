#pragma once
// A frame's picture kept as the draws that make it. While a list records a surface, every draw
// onto that surface is kept with its parameters resolved and writes no pixel; playing the list
// later puts down the same pixels in the same order. A draw onto another surface that a kept
// copy reads from (the background, stained by a gib after the frame copied it) first has the
// list keep that surface as it was.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"

struct SpriteEntry;
class SpriteLibrary;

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

class DrawList {
 public:
  using Hook = void (*)();

  void Clear();
  bool Empty() const { return Commands.empty(); }
  size_t Size() const { return Commands.size(); }

  // Puts the kept draws onto `s` in their order; a hook runs in its place.
  void Play(Surface& s, SpriteLibrary& lib) const;

  // What the recorder keeps.
  void Fill(uint16_t c);
  void FillRect(int x, int y, int w, int h, uint16_t c);
  void CopyRect(const Surface& src, const Rect& from, int dx, int dy);
  void Pixel(int x, int y, uint16_t c);
  void Line(int x0, int y0, int x1, int y1, uint16_t c);
  void Text(int x, int y, std::string_view text, uint16_t c);
  void Sprite(const SpriteDraw& d);
  // Something of the screens that draws (and may act) when the picture is put down, not while
  // the frame is worked out.
  void Call(Hook h);
  // `s` is about to change: a copy already kept from it reads it as it is now.
  void BeforeWrite(const Surface& s);

 private:
  enum class Op : uint8_t { Fill, FillRect, CopyRect, Pixel, Line, Text, Sprite, Call };
  struct Command {
    Op What;
    uint16_t Colour;
    int32_t X, Y, W, H;
    uint32_t Index;  // into Copies, Texts, Sprites or Hooks
  };
  struct Source {
    const Surface* Live;
    Surface Kept;
    bool IsKept;
  };
  struct Copy {
    uint32_t Source;
    Rect From;
  };
  std::vector<Command> Commands;
  std::vector<Source> Sources;
  std::vector<Copy> Copies;
  std::vector<std::string> Texts;
  std::vector<SpriteDraw> Sprites;
  std::vector<Hook> Hooks;
};

// The list that takes the draws onto `s` in place of their pixels, or none; a draw onto any
// other surface while a list records lets it keep what it reads first.
inline DrawList* RecorderOf(const Surface& s) {
  if (!DrawRecorder) return nullptr;
  if (&s == RecordedSurface) return DrawRecorder;
  DrawRecorder->BeforeWrite(s);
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
