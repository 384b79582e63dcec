#include <benchmark/benchmark.h>

#include <filesystem>

#include "assets/catalogue.h"
#include "core/components.h"
#include "core/state.h"
#include "world/background.h"
#include "world/map.h"
#include "shipped_map.h"
#include "world/map_list.h"

namespace {
// The world's part of a match start: the pit has the most tiles of the shipped maps, the
// switchyard the most doors and buttons.
void MatchStart(benchmark::State& st, const char* map) {
  if (!SelectShippedMap(st, map)) return;
  BuildSpriteLibrary(DXImageList1);
  BackgroundSurface.Create(650, 490, 0);
  Mode = MatchMode::Local;
  for (auto _ : st) {
    LoadSelectedMap();
    BuildBackground();
    benchmark::DoNotOptimize(BackgroundSurface.Row(0));
  }
}
BENCHMARK_CAPTURE(MatchStart, pit, "pit")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MatchStart, switchyard, "switchyard")->Unit(benchmark::kMillisecond);
}  // namespace
