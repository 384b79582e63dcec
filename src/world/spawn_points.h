#pragma once
// Spawn points collected from the map by the background build: 1-based pixel positions.
#include <cstdint>

inline constexpr int MaxSpawnPoints = 200;
struct SpawnPoint {
  int32_t X, Y;
};
template <typename V>
void Fields(V& v, SpawnPoint& p) {
  v("x", p.X), v("y", p.Y);
}
extern SpawnPoint SpawnPoints[MaxSpawnPoints + 1];
extern int32_t SpawnPointCount;
