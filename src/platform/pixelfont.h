#pragma once
#include <cstdint>

// A small bitmap font for when no TrueType face is installed: 7 rows of 5 bits, bit 4 leftmost.
inline constexpr int PixelFontWidth = 5;
inline constexpr int PixelFontHeight = 7;
// Printable ASCII has its own glyph; every other byte shows as an empty box.
const uint8_t* PixelGlyph(unsigned char c);
