// The fighters' records, which positional sound and every pass read; their life cycle is in
// slots.cpp.
#include "core/fighters.h"

PlayerSlot Slots[MaxSlots + 1] = {};
