// The full frame as a game meets it: between two ticks a window waits 30 ms, in which other
// programs take the caches (here they are filled with other bytes between the ticks); and the
// tick of a headless game, which draws its frames without their pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench_match.h"
#include "platform/app.h"
#include "platform/surface.h"
#include "replay/sim_state.h"
#include "shell/form.h"

namespace {
using Clock = std::chrono::steady_clock;

// Apart, so that a profiler can count them alone (valgrind's --toggle-collect='*ColdTick*',
// '*HeadlessTick*').
[[gnu::noinline]] void ColdTick(TForm1& form) { form.TimerTimer(); }
[[gnu::noinline]] void HeadlessTick(TForm1& form) {
  const UnseenScope unseen(&DXDraw1.Back);
  form.TimerTimer();
}

void Medians(benchmark::State& st, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  st.counters["median_ms"] = ms[ms.size() / 2];
  st.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// Larger than the last-level cache of the machines the game meets; written, so that the
// frame's own lines are dirty-evicted as well.
void EvictCaches() {
  static std::vector<uint64_t> other(size_t{64} << 17);  // 64 MB
  static uint64_t n = 0;
  ++n;
  for (size_t i = 0; i < other.size(); i += 8) other[i] += n;
  benchmark::DoNotOptimize(other.data());
}

// Each run starts from the same pit fight of ten computer players, taken once.
template <typename Tick>
void TimeFromOneFight(benchmark::State& st, bool evict, Tick tick) {
  if (!StartLocalMatch(st, "pit", 10, 5, 600)) return;
  TForm1& form = HeadlessForm();
  Snapshot s;
  TakeSnapshot(s);
  std::vector<double> ms;
  for (auto _ : st) {
    st.PauseTiming();
    RestoreSnapshot(s);
    if (evict) EvictCaches();
    st.ResumeTiming();
    const auto t0 = Clock::now();
    tick(form);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  Medians(st, ms);
}

void FullFrameCold(benchmark::State& st) { TimeFromOneFight(st, true, ColdTick); }
BENCHMARK(FullFrameCold)->Unit(benchmark::kMicrosecond);

// The pit's ten computer players as `fragfield --headless` plays them.
void HeadlessFrame(benchmark::State& st) { TimeFromOneFight(st, false, HeadlessTick); }
BENCHMARK(HeadlessFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
