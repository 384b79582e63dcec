#include <SDL.h>
#include <SDL_ttf.h>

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
// back every frame (a kill message nine times over for its outline, the score panel), so each
// is rendered once and kept; a string seen for the first time past the limit empties the store.
struct TextRun {
  int Row, First, End;
};
struct TextMask {
  bool Rendered = false;
  std::vector<TextRun> Runs;
};
constexpr size_t MaxKeptTexts = 512;
std::unordered_map<std::string, TextMask> Masks;
std::unordered_map<std::string, int> Widths;

const TextMask& MaskOf(TTF_Font* font, std::string_view text) {
  auto found = Masks.find(std::string(text));
  if (found != Masks.end()) return found->second;
  if (Masks.size() >= MaxKeptTexts) Masks.clear();
  TextMask& m = Masks[std::string(text)];
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* glyphs = TTF_RenderUTF8_Solid(font, Cp1251ToUtf8(text).c_str(), white);
  if (!glyphs) return m;
  m.Rendered = true;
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

void PixelTextOut(Surface& s, int x, int y, std::string_view text, uint16_t colour) {
  for (unsigned char c : text) {
    const uint8_t* rows = PixelGlyph(c);
    for (int r = 0; r < PixelFontHeight; ++r)
      for (int b = 0; b < PixelFontWidth; ++b)
        if (rows[r] & (0x10 >> b)) s.SetPixel(x + b, y + 2 + r, colour);
    x += PixelFontWidth + 1;
  }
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
  TTF_Font* font = GetFont();
  const TextMask* mask = font ? &MaskOf(font, text) : nullptr;
  if (!mask || !mask->Rendered) {
    PixelTextOut(s, x, y, text, colour);
    return;
  }
  for (const TextRun& run : mask->Runs) {
    const int row = y + run.Row;
    if (row < 0 || row >= s.Height()) continue;
    const int first = std::max(x + run.First, 0), end = std::min(x + run.End, s.Width());
    if (first < end) std::fill(s.Row(row) + first, s.Row(row) + end, colour);
  }
}

int CanvasTextWidth(std::string_view text) {
  TTF_Font* font = GetFont();
  if (!font) return static_cast<int>(text.size()) * (PixelFontWidth + 1);
  auto found = Widths.find(std::string(text));
  if (found != Widths.end()) return found->second;
  if (Widths.size() >= MaxKeptTexts) Widths.clear();
  int w = 0, h = 0;
  TTF_SizeUTF8(font, Cp1251ToUtf8(text).c_str(), &w, &h);
  return Widths[std::string(text)] = w;
}

void Surface::TextOut(int x, int y, std::string_view text, int r, int g, int b) {
  CanvasTextOut(*this, x, y, text, Rgb565(r, g, b));
}
