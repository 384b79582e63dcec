#pragma once
// Undo and redo: the map as it stood before each change, the oldest dropped past the limit.
#include <cstddef>
#include <vector>

#include "world/map_format.h"

inline constexpr size_t UndoSteps = 200;

struct EditHistory {
  std::vector<MapFile> Past, Future;
};

// Call before a change with the map as it still is; a new change forgets what was undone.
void RememberBefore(EditHistory& h, const MapFile& m);
// False when there is nothing to go back (or forward) to; the map is left as it is.
bool UndoEdit(EditHistory& h, MapFile& m);
bool RedoEdit(EditHistory& h, MapFile& m);
// Whether two maps would write the same file.
bool SameMap(const MapFile& a, const MapFile& b);
