#pragma once
// Spawn points collected from the map by the background build: 1-based pixel positions.
#include <cstdint>

inline constexpr int MaxSpawnPoints = 200;
struct SpawnPoint {
  int32_t X, Y;
};
extern SpawnPoint SpawnPoints[MaxSpawnPoints + 1];
extern int32_t SpawnPointCount;
