/*
 * Holds the arena's cells and translucent marks; clearing them empties the margin too.
 */
#include "world/grid.h"

#include <cstring>

int32_t MapGridStore[GridStoreH][GridStoreW] = {};
uint8_t TranslucentMark[MapRows][MapColumns] = {};

void ClearMapGrid() {
  std::memset(MapGridStore, 0, sizeof MapGridStore);
  std::memset(TranslucentMark, 0, sizeof TranslucentMark);
}
