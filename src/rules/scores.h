#pragma once
// TeamScore lives in core/state.h: the fighters' death step raises it from below the rules.
#include "core/state.h"
