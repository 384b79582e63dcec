#pragma once
#include <cstdint>
#include <string_view>

// Menu text from the two glyph sheets: capitals and space from "font1", the rest from "font2".
// y is the line just below the glyphs. Characters without a glyph are skipped.
void DrawText(int32_t x, int32_t y, int32_t style, std::string_view text);
// Right-aligned, plain style: the last glyph starts at x.
void DrawTextRight(int32_t x, int32_t y, std::string_view text);
// A whole number, a negative one with its minus sign; and its width.
void DrawNumber(int32_t x, int32_t y, int32_t style, int32_t n);
int32_t NumberWidth(int32_t n);
// How far DrawText moves the pen over `text`.
int32_t TextWidth(std::string_view text);
// The longest start of `text` whose glyphs fit in `width` pixels.
std::string_view FitText(std::string_view text, int32_t width);
