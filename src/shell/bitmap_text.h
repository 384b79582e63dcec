#pragma once
#include <cstdint>
#include <string_view>

// Menu text from the two glyph sheets: capitals and space from "font1", the rest from "font2".
// y is the line just below the glyphs. Characters without a glyph are skipped.
void DrawText(int32_t x, int32_t y, int32_t style, std::string_view text);
// Right-aligned, plain style: the last glyph starts at x.
void DrawTextRight(int32_t x, int32_t y, std::string_view text);
