/*
 * Defines the one picture library and one sound library all subsystems share.
 */
#include "core/components.h"

SpriteLibrary DXImageList1;
WaveList DXWaveList1;
