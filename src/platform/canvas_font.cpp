#include <SDL.h>
#include <SDL_ttf.h>

// SSE2 where the machine has it (every x86-64); elsewhere the plain loop beside it gives the same
// pixels.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pixelfont.h"
#include "platform/surface.h"

namespace {
TTF_Font* Font = nullptr;
bool Tried = false;

// "Times New Roman" 8 bold; Liberation Serif Bold has the same metrics.
const char* const FontPaths[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
};

TTF_Font* GetFont() {
  if (Tried) return Font;
  Tried = true;
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  for (const char* path : FontPaths) {
    Font = TTF_OpenFontDPI(path, 8, 96, 96);
    if (Font) break;
  }
  return Font;
}

// A text as the font renders it: the runs of lit pixels of each row. The same few texts come
// back every frame (the kill messages, the name tags, the score panel), so each is rendered once
// and kept; a string seen for the first time past the limit empties the store.
struct TextRun {
  int Row, First, End;
};
struct TextMask {
  std::vector<TextRun> Runs;
};
// The same with its dark edge (the text one pixel off in each of the eight directions under the
// text itself) as a small picture of two masks, all ones where the face or the edge lies: put
// down as a whole row at a time, with no test per pixel.
struct OutlinedMask {
  int X = 0, Y = 0, W = 0, H = 0;  // the picture's box about the text's corner
  std::vector<uint16_t> Face, Edge;
  // What of the surface stays (all ones off the text) and what the text puts in its colours:
  // a text comes back in the same one or two colours, so each pair is worked out once.
  std::vector<uint16_t> Keep;
  struct Painted {
    uint16_t Colour, Dark;
    std::vector<uint16_t> Pixels;
  };
  std::vector<Painted> Paints;
};
constexpr size_t MaxPaintsPerText = 4;

// Looked up by the text as it comes, without making a string of it.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename V>
using TextStore = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

constexpr size_t MaxKeptTexts = 512;
TextStore<TextMask> Masks;
TextStore<OutlinedMask> OutlinedMasks;
TextStore<int> Widths;

template <typename V>
V& Kept(TextStore<V>& store, std::string_view text, bool& fresh) {
  auto found = store.find(text);
  fresh = found == store.end();
  if (!fresh) return found->second;
  if (store.size() >= MaxKeptTexts) store.clear();
  return store.emplace(std::string(text), V{}).first->second;
}

// The small built-in font's letters as runs, where SetPixel would put them one by one.
void PixelTextRuns(std::string_view text, std::vector<TextRun>& runs) {
  int x = 0;
  for (unsigned char c : text) {
    const uint8_t* rows = PixelGlyph(c);
    for (int r = 0; r < PixelFontHeight; ++r)
      for (int b = 0; b < PixelFontWidth;) {
        if (!(rows[r] & (0x10 >> b))) {
          ++b;
          continue;
        }
        const int first = b;
        while (b < PixelFontWidth && (rows[r] & (0x10 >> b))) ++b;
        runs.push_back(TextRun{2 + r, x + first, x + b});
      }
    x += PixelFontWidth + 1;
  }
}

// Without the TrueType face every text is drawn in the built-in font.
const TextMask& MaskOf(std::string_view text) {
  bool fresh = false;
  TextMask& m = Kept(Masks, text, fresh);
  if (!fresh) return m;
  TTF_Font* font = GetFont();
  SDL_Surface* glyphs = font ? TTF_RenderUTF8_Solid(font, Cp1251ToUtf8(text).c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
  if (!glyphs) {
    PixelTextRuns(text, m.Runs);
    return m;
  }
  SDL_LockSurface(glyphs);
  for (int r = 0; r < glyphs->h; ++r) {
    const uint8_t* row = static_cast<const uint8_t*>(glyphs->pixels) + r * glyphs->pitch;
    for (int c = 0; c < glyphs->w;) {
      if (!row[c]) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < glyphs->w && row[c]) ++c;
      m.Runs.push_back(TextRun{r, first, c});
    }
  }
  SDL_UnlockSurface(glyphs);
  SDL_FreeSurface(glyphs);
  return m;
}

OutlinedMask& OutlinedMaskOf(std::string_view text) {
  bool fresh = false;
  OutlinedMask& out = Kept(OutlinedMasks, text, fresh);
  if (!fresh) return out;
  const TextMask& face = MaskOf(text);
  if (face.Runs.empty()) return out;
  int rows = 0, columns = 0;
  for (const TextRun& r : face.Runs) rows = std::max(rows, r.Row + 1), columns = std::max(columns, r.End);
  // One pixel wider on every side, for the edge.
  out.X = -1, out.Y = -1, out.W = columns + 2, out.H = rows + 2;
  out.Face.assign(static_cast<size_t>(out.W) * out.H, 0);
  out.Edge.assign(out.Face.size(), 0);
  auto at = [&](std::vector<uint16_t>& m, int row, int column) -> uint16_t& {
    return m[static_cast<size_t>(row + 1) * out.W + (column + 1)];
  };
  for (const TextRun& r : face.Runs)
    for (int c = r.First; c < r.End; ++c)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) at(out.Edge, r.Row + dy, c + dx) = 0xFFFF;
  for (const TextRun& r : face.Runs)
    for (int c = r.First; c < r.End; ++c) at(out.Face, r.Row, c) = 0xFFFF, at(out.Edge, r.Row, c) = 0;
  out.Keep.resize(out.Face.size());
  for (size_t i = 0; i < out.Face.size(); ++i) out.Keep[i] = static_cast<uint16_t>(~(out.Face[i] | out.Edge[i]));
  return out;
}

const std::vector<uint16_t>& PaintOf(OutlinedMask& m, uint16_t colour, uint16_t dark) {
  for (const OutlinedMask::Painted& p : m.Paints)
    if (p.Colour == colour && p.Dark == dark) return p.Pixels;
  if (m.Paints.size() >= MaxPaintsPerText) m.Paints.clear();
  OutlinedMask::Painted& p = m.Paints.emplace_back(OutlinedMask::Painted{colour, dark, {}});
  p.Pixels.resize(m.Face.size());
  for (size_t i = 0; i < m.Face.size(); ++i) p.Pixels[i] = static_cast<uint16_t>((colour & m.Face[i]) | (dark & m.Edge[i]));
  return p.Pixels;
}

// n pixels of a row of an outlined text: the surface's where `keep` is all ones, the text's
// colours in `paint` elsewhere.
void PutOutlinedRow(uint16_t* d, const uint16_t* keep, const uint16_t* paint, int n) {
  int i = 0;
#if defined(__SSE2__)
  auto put8 = [&](int at) {
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + at));
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(paint + at));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), _mm_or_si128(_mm_and_si128(old, k), p));
  };
  for (; i + 8 <= n; i += 8) put8(i);
  // The last few pixels as the last eight again: a pixel put twice comes out the same.
  if (i < n && n >= 8) return put8(n - 8);
#endif
  for (; i < n; ++i) d[i] = static_cast<uint16_t>((d[i] & keep[i]) | paint[i]);
}
}  // namespace

// The game's strings are single bytes in the Windows Cyrillic code page.
std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    unsigned cp = c;
    if (c >= 0xC0) cp = 0x410 + (c - 0xC0);
    else if (c == 0xA8) cp = 0x401;
    else if (c == 0xB8) cp = 0x451;
    else if (c >= 0x80) cp = '?';
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned cp = c;
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (len > 1 && i + len <= text.size()) {
      cp = c & (0x3F >> (len - 1));
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    } else if (c >= 0x80) {
      cp = '?';
      len = 1;
    }
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp >= 0x410 && cp <= 0x44F) out += static_cast<char>(0xC0 + (cp - 0x410));
    else if (cp == 0x401) out += static_cast<char>(0xA8);
    else if (cp == 0x451) out += static_cast<char>(0xB8);
    else out += '?';
    i += len;
  }
  return out;
}

bool CanvasFontIsTrueType() { return GetFont() != nullptr; }

void CanvasTextOut(Surface& s, int x, int y, std::string_view text, uint16_t colour) {
  if (text.empty() || Unseen(s)) return;
  if (DrawList* l = RecorderOf(s, Rect{0, 0, s.Width(), s.Height()})) return l->Text(x, y, text, colour);
  for (const TextRun& run : MaskOf(text).Runs) {
    const int row = y + run.Row;
    if (row < 0 || row >= s.Height()) continue;
    const int first = std::max(x + run.First, 0), end = std::min(x + run.End, s.Width());
    if (first >= end) continue;
    s.NoteWrite(first, row, end - first, 1);
    std::fill(s.Row(row) + first, s.Row(row) + end, colour);
  }
}

void CanvasOutlinedTextOut(Surface& s, int x, int y, std::string_view text, uint16_t colour, uint16_t edge) {
  if (text.empty() || Unseen(s)) return;
  if (DrawList* l = RecorderOf(s, Rect{0, 0, s.Width(), s.Height()})) return l->OutlinedText(x, y, text, colour, edge);
  OutlinedMask& m = OutlinedMaskOf(text);
  const std::vector<uint16_t>& paint = PaintOf(m, colour, edge);
  const int left = x + m.X, top = y + m.Y;
  const int x0 = std::max(left, 0), x1 = std::min(left + m.W, s.Width());
  const int y0 = std::max(top, 0), y1 = std::min(top + m.H, s.Height());
  s.NoteWrite(x0, y0, x1 - x0, y1 - y0);
  for (int row = y0; row < y1 && x0 < x1; ++row) {
    const size_t from = static_cast<size_t>(row - top) * m.W + (x0 - left);
    PutOutlinedRow(s.Row(row) + x0, m.Keep.data() + from, paint.data() + from, x1 - x0);
  }
}

Rect CanvasTextBox(std::string_view text) {
  if (text.empty()) return Rect{};
  const OutlinedMask& m = OutlinedMaskOf(text);
  return Rect{m.X, m.Y, m.W, m.H};
}

int CanvasTextWidth(std::string_view text) {
  TTF_Font* font = GetFont();
  if (!font) return static_cast<int>(text.size()) * (PixelFontWidth + 1);
  bool fresh = false;
  int& w = Kept(Widths, text, fresh);
  if (!fresh) return w;
  int h = 0;
  TTF_SizeUTF8(font, Cp1251ToUtf8(text).c_str(), &w, &h);
  return w;
}

void Surface::TextOut(int x, int y, std::string_view text, int r, int g, int b) {
  CanvasTextOut(*this, x, y, text, Rgb565(r, g, b));
}
