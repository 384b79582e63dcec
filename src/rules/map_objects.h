#pragma once
// The match rules take what a map's scan found for them.
#include "world/background.h"

// Both flag bases and the control point list set afresh from `found`, in its order: a map
// without them leaves none of the last map's.
void TakeMapObjects(const MapObjects& found);
