/*
 * Holds the spawn list; 1-based, so its last index is 200.
 */
#include "world/spawn_points.h"

SpawnPoint SpawnPoints[MaxSpawnPoints + 1] = {};
int32_t SpawnPointCount = 0;
