#include "world/map.h"

// No map format yet: every start runs on an empty arena.
void LoadCurrentMap() {}
