// A network match's rollback at its deepest: back to the state 15 frames ago and forward again
// to the present, every frame simulated without drawing or sound and its state kept (without
// the picture) as the exchange keeps it, so a later correction can go back to any of them. The
// hash is taken once a frame is confirmed, not here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_match.h"
#include "core/state.h"
#include "replay/sim_state.h"
#include "shell/simulate.h"

namespace {
using Clock = std::chrono::steady_clock;

// Apart, so that a profiler can count it alone (valgrind's --toggle-collect='*RollBack15Frames*').
[[gnu::noinline]] void RollBack15Frames(const Snapshot& start, std::vector<Snapshot>& kept, uint64_t& hashes) {
  RestoreSnapshot(start);
  for (Snapshot& s : kept) {
    FrameInputs in;
    in.Humans = 0;
    in.Drawn = false;
    SimulateFrame(in);
    hashes ^= static_cast<uint64_t>(Match.FrameCounter);
    TakeSnapshot(s, false);
  }
}

void Rollback15(benchmark::State& st) {
  // The pit, ten computer players of the best level, well into the match.
  if (!StartLocalMatch(st, "pit", 10, 5, 600)) return;
  Snapshot start;
  TakeSnapshot(start);
  std::vector<Snapshot> kept(15);
  std::vector<double> ms;
  uint64_t hashes = 0;
  for (auto _ : st) {
    const auto t0 = Clock::now();
    RollBack15Frames(start, kept, hashes);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  benchmark::DoNotOptimize(hashes);
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  st.counters["median_ms"] = ms[ms.size() / 2];
  st.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}
BENCHMARK(Rollback15)->Unit(benchmark::kMillisecond);
}  // namespace
