#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/state.h"
#include "world/map.h"
#include "shipped_map.h"
#include "world/map_list.h"
#include "bots/navigation.h"

namespace {
// The platform graph of a map load; the switchyard has the most standing cells of the shipped
// maps, so the most jumps to fly.
void Navigation(benchmark::State& st, const char* map) {
  if (!SelectShippedMap(st, map)) return;
  LoadSelectedMap();
  for (auto _ : st) {
    BuildNavigation();
    benchmark::DoNotOptimize(HopDistance[1][1]);
  }
}
BENCHMARK_CAPTURE(Navigation, switchyard, "switchyard")->Unit(benchmark::kMillisecond);
}  // namespace
