#pragma once
// The sprite library: named pictures cut into equal frames, drawn onto surfaces.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/surface.h"

struct SpriteDraw;

struct SpriteEntry {
  std::string Name;
  int PatternWidth = 0;  // 0: the whole picture is one frame
  int PatternHeight = 0;
  bool Transparent = true;
  uint16_t TransparentColor = 0;  // black for every transparent picture of the game
  bool SystemMemory = true;
  Surface Picture;

  int FrameWidth() const { return PatternWidth > 0 ? PatternWidth : Picture.Width(); }
  int FrameHeight() const { return PatternHeight > 0 ? PatternHeight : Picture.Height(); }
  int FrameCount() const {
    if (Picture.Empty()) return 0;
    return (Picture.Width() / FrameWidth()) * (Picture.Height() / FrameHeight());
  }
  // Top-left corner of frame n on the sheet: left to right, then row by row.
  Rect FrameRect(int n) const;
};

// One recorded draw, for tests that check what was drawn where.
struct DrawRecord {
  std::string Name;
  int Frame;
  int X, Y, W, H;  // destination rectangle (rotated draws: the centre is X, Y)
  int Angle;       // 256-step angle, 0 for plain draws
  int Alpha;       // 255 opaque
  char Kind;       // 'd' plain, 's' stretched, 'r' rotated, 'a' rotated alpha, 'A' additive
  const Surface* Target;
};

class SpriteLibrary;

// A picture's name that finds its entry once: the entry it found holds until the library it came
// from adds or clears pictures. For the names a frame draws again and again.
class SpriteName {
 public:
  constexpr explicit SpriteName(const char* name) : Name(name) {}
  std::string_view Text() const { return Name; }

 private:
  friend class SpriteLibrary;
  const char* Name;
  mutable const SpriteLibrary* Library = nullptr;
  mutable uint64_t Generation = 0;
  mutable int Index = -1;
};

// A picture given by its name, as text or resolved.
class SpriteRef {
 public:
  SpriteRef(const char* name) : Text(name) {}
  SpriteRef(std::string_view name) : Text(name) {}
  SpriteRef(const std::string& name) : Text(name) {}
  SpriteRef(const SpriteName& name) : Text(name.Text()), Resolved(&name) {}

 private:
  friend class SpriteLibrary;
  std::string_view Text;
  const SpriteName* Resolved = nullptr;
};

class SpriteLibrary {
 public:
  // Adds an entry after the others; a later entry of the same name wins the lookup.
  int Add(SpriteEntry entry);
  void Clear();
  int Count() const { return static_cast<int>(Items.size()); }
  SpriteEntry& Item(int i) { return Items[static_cast<size_t>(i)]; }
  const SpriteEntry& Item(int i) const { return Items[static_cast<size_t>(i)]; }
  // Case-insensitive; -1 when absent.
  int IndexOf(std::string_view name) const;
  // Throws InOutError-like "Image '%s' not found" for a name the library does not hold.
  SpriteEntry& Find(SpriteRef name);

  // Frame n with its top-left corner at (x, y); frames past the last draw nothing.
  void Draw(Surface& dst, SpriteRef name, int x, int y, int frame);
  void Draw(Surface& dst, SpriteEntry& e, int x, int y, int frame);
  // Frame n scaled into a rectangle.
  void StretchDraw(Surface& dst, SpriteRef name, const Rect& r, int frame);
  // Frame n scaled to w x h and turned by a 256-step angle (clockwise on screen) about the point
  // (cx, cy) of the frame given as fractions of its size; that point lands on (x, y).
  void DrawRotate(Surface& dst, SpriteRef name, int x, int y, int w, int h, int frame, double cx, double cy, int angle);
  // The same, mixed with the screen at an opacity 0..255.
  void DrawRotateAlpha(Surface& dst, SpriteRef name, int x, int y, int w, int h, int frame, double cx, double cy, int angle,
                       int alpha);
  // The same, added to the screen (light), scaled by alpha 0..255.
  void DrawRotateAdd(Surface& dst, SpriteRef name, int x, int y, int w, int h, int frame, double cx, double cy, int angle,
                     int alpha);
  // A frame scaled into a rectangle and mixed or added at an opacity.
  void DrawAlpha(Surface& dst, SpriteRef name, const Rect& r, int frame, int alpha);
  void DrawAdd(Surface& dst, SpriteRef name, const Rect& r, int frame, int alpha);

  // One draw a frame's draw list kept, put down now.
  void Paint(Surface& dst, const SpriteDraw& d);

  // While set, every draw call is appended here (drawing still happens).
  std::vector<DrawRecord>* Trace = nullptr;

  // After a picture of an entry has been changed in place: the turned draws kept from it go.
  void PicturesChanged() {
    Stamps.clear();
    StampPixels = 0;
    RecentStamps.Clear();
  }
  // Small turned draws about a whole pixel are kept and put down again (see Stamp); off, every
  // draw works its pixels out afresh, as the benchmarks time the turned draw itself.
  bool KeepsTurnedDraws = true;

 private:
  enum class Blend { Copy, Alpha, Add };
  void PutFrame(Surface& dst, SpriteEntry& e, int x, int y, int frame);
  void Transform(Surface& dst, SpriteEntry& e, int frame, double x, double y, int w, int h, double cx, double cy, int angle,
                 Blend blend, int alpha);
  void Record(const SpriteEntry& e, int frame, int x, int y, int w, int h, int angle, int alpha, char kind, const Surface& dst);

  // A small turned draw about a whole pixel, kept as the pixels it covers relative to that
  // pixel and the texel each takes: the same draw elsewhere covers the same pixels shifted.
  struct StampKey {
    const SpriteEntry* Entry;
    int Frame, W, H, Angle;
    double Cx, Cy;
    bool operator==(const StampKey&) const = default;
  };
  struct StampKeyHash {
    size_t operator()(const StampKey& k) const;
  };
  // A row's run of covered pixels: Len of them from (Dx, Dy), their texels from First on.
  struct StampRun {
    int16_t Dx, Dy, Len;
    uint32_t First;
  };
  struct Stamp {
    std::vector<StampRun> Runs;
    std::vector<uint16_t> Texels;
    Rect Box;  // about the whole pixel, around every run
  };
  const Stamp* StampOf(SpriteEntry& e, int frame, int w, int h, double cx, double cy, int angle);

  // Names in any case find their entry without a string made for the lookup.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const;
  };
  struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::vector<SpriteEntry> Items;
  std::unordered_map<std::string, int, NameHash, NameEqual> ByName;
  // Changes with every picture added and every clear, in every library of the process.
  uint64_t Generation = 0;
  std::unordered_map<StampKey, Stamp, StampKeyHash> Stamps;
  size_t StampPixels = 0;
  // The stamps found last, one a slot by a quick mix of the key: a gib turns a little a tick,
  // so most draws find theirs here without the map's hash. The map's stamps stay where they are
  // until it is cleared, which clears these too.
  struct RecentStamp {
    StampKey Key{};
    const Stamp* Found = nullptr;
  };
  static constexpr size_t RecentStampSlots = 1024;
  // A copied library starts with none: its stamps are other ones.
  struct RecentStampSet {
    RecentStampSet() = default;
    RecentStampSet(const RecentStampSet&) {}
    RecentStampSet& operator=(const RecentStampSet&) {
      Clear();
      return *this;
    }
    void Clear() { Slots.fill(RecentStamp{}); }
    RecentStamp& operator[](size_t i) { return Slots[i]; }
    std::array<RecentStamp, RecentStampSlots> Slots{};
  };
  RecentStampSet RecentStamps;
  // The stamp of a draw not among the recent ones, made if there is none, and kept as recent.
  const Stamp* FindStamp(SpriteEntry& e, int frame, int w, int h, double cx, double cy, int angle, RecentStamp& recent);
};

std::string LowerAscii(std::string_view s);
