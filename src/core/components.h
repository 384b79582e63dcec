#pragma once
// The form's libraries, reachable by every subsystem: pictures and sounds are looked up by name
// each time they are used.
#include "platform/app.h"
#include "platform/sound.h"
#include "platform/sprites.h"

extern SpriteLibrary DXImageList1;
extern WaveList DXWaveList1;
