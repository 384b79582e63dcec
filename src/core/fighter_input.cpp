/*
 * Storage for the fighters' input records, zeroed at start-up: no button down, no spawn asked for.
 */
#include "core/fighter_input.h"

FighterInput FighterInputs[MaxSlots + 1] = {};
