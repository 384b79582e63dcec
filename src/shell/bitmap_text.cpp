/*
 * Turns strings and numbers into glyph draws on the back surface, from two picture sheets whose
 * layout the order strings give. A character's index in its string picks the picture, and the
 * sheet it belongs to sets the pen step, 14 or 11 pixels. Advance repeats those steps for
 * measuring without drawing, so a new step has to go into both drawing loops, the minus sign's
 * offset and Advance alike.
 */
#include "shell/bitmap_text.h"

#include <cstring>
#include <string>

#include "core/components.h"

namespace {
// Found once, drawn every frame.
const SpriteName Font1Picture("font1");
const SpriteName Font2Picture("font2");
constexpr const char Font1Order[] = "QWERTYUIOPASDFGHJKLZXCVBNM ";
constexpr const char Font2Order[] = "qwertyuiopasdfghjklzxcvbnm0123456789_!?@";

int IndexIn(const char* order, char c) {
  // strchr also finds the terminating zero, which would give 27 or 40, the first picture of the
  // next style.
  if (c == '\0') return -1;
  const char* p = std::strchr(order, c);
  return p ? static_cast<int>(p - order) : -1;
}
}  // namespace

void DrawText(int32_t x, int32_t y, int32_t style, std::string_view text) {
  Surface& screen = DXDraw1.Back;
  int pen = x;
  for (char c : text) {
    int i = IndexIn(Font1Order, c);
    if (i >= 0) {
      // A style is a block of 27 pictures here: 'A' has index 10, so style 1 draws picture 37.
      DXImageList1.Draw(screen, Font1Picture, pen, y - 15, i + 27 * style);
      pen += 14;
    }
    int j = IndexIn(Font2Order, c);
    if (j >= 0) {
      DXImageList1.Draw(screen, Font2Picture, pen, y - 15, j + 40 * style);
      pen += 11;
    }
  }
}

void DrawNumber(int32_t x, int32_t y, int32_t style, int32_t n) {
  if (n >= 0) return DrawText(x, y, style, std::to_string(n));
  // The font has no minus sign: its underscore, raised to the middle of the line, draws one.
  DXImageList1.Draw(DXDraw1.Back, Font2Picture, x, y - 15 - 7, IndexIn(Font2Order, '_') + 40 * style);
  // Widened before negating, because the lowest int32_t has no positive counterpart in 32 bits.
  DrawText(x + 11, y, style, std::to_string(-static_cast<int64_t>(n)));
}

int32_t NumberWidth(int32_t n) { return TextWidth(std::to_string(n < 0 ? -static_cast<int64_t>(n) : n)) + (n < 0 ? 11 : 0); }

void DrawTextRight(int32_t x, int32_t y, std::string_view text) {
  Surface& screen = DXDraw1.Back;
  int pen = x;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    int i = IndexIn(Font1Order, *it);
    if (i >= 0) {
      DXImageList1.Draw(screen, Font1Picture, pen, y - 15, i);
      pen -= 14;
    }
    int j = IndexIn(Font2Order, *it);
    if (j >= 0) {
      DXImageList1.Draw(screen, Font2Picture, pen, y - 15, j);
      pen -= 11;
    }
  }
}

namespace {
int32_t Advance(char c) {
  if (IndexIn(Font1Order, c) >= 0) return 14;
  if (IndexIn(Font2Order, c) >= 0) return 11;
  return 0;
}
}  // namespace

int32_t TextWidth(std::string_view text) {
  int32_t pen = 0;
  for (char c : text) pen += Advance(c);
  return pen;
}

std::string_view FitText(std::string_view text, int32_t width) {
  int32_t pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    pen += Advance(text[i]);
    // With width 25, "Abc" reaches 14, 25 and then 36, so "Ab" comes back.
    if (pen > width) return text.substr(0, i);
  }
  return text;
}
