#pragma once
#include <SDL.h>

#include "platform/key_codes.h"

// Windows virtual-key code of a physical key (0 when the game has no code for it), so a
// settings file written on any machine keeps its meaning.
int VirtualKeyOf(SDL_Scancode sc);
