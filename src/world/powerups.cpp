#include "world/powerups.h"

PowerUp Quad = {}, God = {};
