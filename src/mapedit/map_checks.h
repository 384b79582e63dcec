#pragma once
// What may be wrong with a map, in plain words, each with the cells it means. A map with
// problems can still be saved and played; the editor and the set-up screen show them.
#include <string>
#include <vector>

#include "mapedit/edit_tools.h"
#include "world/map_format.h"

enum MapProblemKind : int {
  ProblemNoSpawnPoint,
  ProblemFewSpawnPoints,
  ProblemLoneFlagBase,
  ProblemDoorNoButtonOpens,
  ProblemButtonOpensNothing,
  ProblemPickupInWall,
  ProblemOutOfReach,
};

struct MapProblem {
  MapProblemKind Kind;
  std::string Text;
  std::vector<CellPos> Cells;
};

// The most fighters the second text promises ("DeathMatch for 4 to 10" gives 10), 0 when it
// names none.
int PromisedFighters(const std::string& text);
// Every check; `reach` adds the one by the computer players' platform graph, which simulates
// every jump of the map (a few tens of milliseconds). The match state is left as it was.
std::vector<MapProblem> CheckMap(const MapFile& m, bool reach = true);
// The places to stand in closed areas (space walls and glass close off) where no fighter from a
// spawn point stands by walking and jumping, as cells (the cell a fighter stands in, above the
// floor). Leaves the match state as it was.
std::vector<CellPos> CellsOutOfReach(const MapFile& m);
