/*
 * Defines the shared table of harm calls, null until start-up fills it.
 */
#include "effects/harm.h"

FighterHarm Harm;
