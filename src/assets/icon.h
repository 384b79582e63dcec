#pragma once
// The game's icon, drawn from its own explosion picture: the window's and the desktop's.
#include <cstdint>
#include <vector>

#include "platform/sprites.h"

// The sizes the desktop's icon theme takes.
inline constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// size x size pixels, 0xAARRGGBB, row by row: a dark tile with the blast on it, clear around.
std::vector<uint32_t> DrawGameIcon(const SpriteLibrary& lib, int size);
