#include "actors/slots.h"

PlayerSlot Slots[MaxSlots + 1] = {};
