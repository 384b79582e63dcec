#pragma once
// Benchmarks run on the shipped maps in the build's run folder.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "world/map_list.h"

// Selects maps/NAME.kvm as the set-up screen would; false (and the benchmark skipped) without it.
inline bool SelectShippedMap(benchmark::State& st, const char* name) {
  std::filesystem::current_path(FRAG_RUN_DIR);
  ListMaps();
  SelectedMap = FindListedMap(name);
  if (SelectedMap != 0) return true;
  st.SkipWithError("a shipped map is missing; build the maps first");
  return false;
}
