// A drawn tick as a window draws it: the step with its draw list kept, then put down onto the
// screen, on the pit with ten computer players fighting from a fixed seed, so every run and every
// build times the same tick. Beside the time stands the instruction count of the tick where the
// processor lets a program count its own instructions; elsewhere callgrind counts them:
//   valgrind --tool=callgrind --toggle-collect='*OneDrawnTick*' build/bench/fragbench
//     --benchmark_filter=DrawnTick/pit10$ --benchmark_min_time=1
// its total over the calls of OneDrawnTick is the count. The benchmark library picks how many
// ticks a run plays by the time they take, which differs between builds; with FRAGBENCH_COUNTED=N
// only the first N ticks of every run go through OneDrawnTick, the rest through UncountedDrawnTick,
// so two builds under callgrind count the same ticks.
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_match.h"
#include "core/state.h"
#include "platform/app.h"
#include "effects/particles.h"
#include "platform/errors.h"
#include "replay/sim_state.h"
#include "shell/form.h"
#include "shell/local_start.h"
#include "shell/menu_state.h"
#include "shell/simulate.h"

namespace {
using Clock = std::chrono::steady_clock;

// The processor's count of the instructions this thread ran in user space, if it gives one.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr a;
    std::memset(&a, 0, sizeof a);
    a.type = PERF_TYPE_HARDWARE;
    a.size = sizeof a;
    a.config = PERF_COUNT_HW_INSTRUCTIONS;
    a.exclude_kernel = 1;
    a.exclude_hv = 1;
    Fd = static_cast<int>(syscall(SYS_perf_event_open, &a, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (Fd >= 0) close(Fd);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;
  bool Works() const { return Fd >= 0; }
  uint64_t Read() const {
    uint64_t n = 0;
    if (Fd >= 0 && read(Fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) n = 0;
    return n;
  }

 private:
  int Fd = -1;
};

// Apart, so that callgrind can count it alone.
[[gnu::noinline]] void OneDrawnTick(TForm1& form) { form.TimerTimer(); }
// Counts its ticks, so that the compiler cannot fold it into OneDrawnTick.
int UncountedTicks = 0;
[[gnu::noinline]] void UncountedDrawnTick(TForm1& form) {
  form.TimerTimer();
  ++UncountedTicks;
}

// How many ticks of a run callgrind is to count (FRAGBENCH_COUNTED); every tick without it.
int CountedTicks() {
  const char* v = std::getenv("FRAGBENCH_COUNTED");
  return v && *v ? std::atoi(v) : -1;
}

// Ten computer players of the best level on the pit, from one seed, well into the match; `gibs`
// more thrown across the arena and a few ticks in flight.
bool StartFight(benchmark::State& st, int gibs) {
  TForm1& form = HeadlessForm();
  EnterScratchFolder();
  try {
    PrepareLocalStart("dm", "pit");
    PlaceLocalPlayers(0, 10, 5);
  } catch (const InOutError& e) {
    st.SkipWithError(e.what());
    return false;
  }
  LocalInputSeed = 20251225;
  MenuSlide = 0;
  Match.FragLimit = 0;
  Match.TimeLimit = 0;
  form.Timer.Tag = 0;
  for (int t = 0; t <= 600; ++t) form.TimerTimer();
  for (int round = 0; round < 2 && gibs > 0; ++round) {
    for (int t = 0; t < 5 * round; ++t) form.TimerTimer();
    for (int n = 0; n < 100 && ActiveGibCount() < gibs; ++n) SpawnGibs(10, 60 + 52 * (n % 10), 120 + 30 * (n / 10 % 10));
  }
  LocalInputSeed.reset();
  return true;
}

// Every iteration plays the next tick, as the game does (what the screen kept from the tick
// before is part of the work); every 100 ticks the match goes back to the snapshot, so that every
// run times the same ticks.
void DrawnTick(benchmark::State& st, int gibs) {
  if (!StartFight(st, gibs)) return;
  TForm1& form = HeadlessForm();
  Snapshot s;
  TakeSnapshot(s);
  const InstructionCounter counter;
  std::vector<double> ms;
  std::vector<uint64_t> instructions;
  int played = 0;
  const int counted = CountedTicks();
  for (auto _ : st) {
    if (played++ % 100 == 0) {
      st.PauseTiming();
      RestoreSnapshot(s);
      st.ResumeTiming();
    }
    const uint64_t i0 = counter.Read();
    const auto t0 = Clock::now();
    if (counted < 0 || played <= counted) OneDrawnTick(form);
    else UncountedDrawnTick(form);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    instructions.push_back(counter.Read() - i0);
  }
  st.counters["gibs"] = ActiveGibCount();
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  std::sort(instructions.begin(), instructions.end());
  st.counters["median_ms"] = ms[ms.size() / 2];
  if (counter.Works()) st.counters["instructions"] = static_cast<double>(instructions[instructions.size() / 2]);
}
BENCHMARK_CAPTURE(DrawnTick, pit10, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawnTick, pit10gibs300, 300)->Unit(benchmark::kMicrosecond);

// A real window for the length of one benchmark, then headless again for the next.
struct InAWindow {
  InAWindow() { Reopen(false); }
  ~InAWindow() { Reopen(true); }
  static void Reopen(bool headless) {
    HeadlessForm();
    AppShutdown();
    AppOptions o;
    o.Headless = headless;
    AppOpen(o, AppEvents{});
  }
};

// The present of that match into a real window (X11: Xvfb will do; skipped without a display),
// sized for the display as the game sizes it: 640 x 480, or double on a display of 1280 x 1024
// and more. Between two presents the match goes on by half a tick (the next tick, or the picture
// between two ticks), so each present sends what a window's present sends.
void PresentToWindow(benchmark::State& st) {
  if (!std::getenv("DISPLAY")) return st.SkipWithError("no display");
  const InAWindow window;
  if (!StartFight(st, 0)) return;
  TForm1& form = HeadlessForm();
  std::vector<double> ms;
  int n = 0;
  for (auto _ : st) {
    st.PauseTiming();
    if (n++ % 2 == 0) form.TimerTimer();
    else DrawFrameBetween(0.5);
    st.ResumeTiming();
    const auto t0 = Clock::now();
    DXDraw1.Flip();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  st.counters["median_ms"] = ms[ms.size() / 2];
}
BENCHMARK(PresentToWindow)->Unit(benchmark::kMicrosecond);

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A window waiting for its 30 ms ticks with nothing to draw: how late each tick comes after
// its due time on the cadence (counters late_median_ms, late_max_ms) and the processor time the
// wait costs (cpu_ms_per_tick). Skipped without a display.
void IdleTicks(benchmark::State& st) {
  if (!std::getenv("DISPLAY")) return st.SkipWithError("no display");
  const InAWindow window;
  std::vector<double> late;
  double cpu = 0;
  int ticks = 0;
  for (auto _ : st) {
    FrameTimer t;
    t.Enabled = true;
    t.ActiveOnly = false;
    Clock::time_point first;
    int n = 0;
    t.OnTimer = [&] {
      const auto now = Clock::now();
      if (n == 0) first = now;
      else late.push_back(std::chrono::duration<double, std::milli>(now - (first + std::chrono::milliseconds(30 * n))).count());
      if (++n == 34) AppTerminate();
    };
    FrameTimer* timers[] = {&t};
    const double c0 = CpuSeconds();
    AppRun(timers, 1);
    cpu += CpuSeconds() - c0;
    ticks += n;
  }
  if (late.empty()) return;
  std::sort(late.begin(), late.end());
  st.counters["late_median_ms"] = late[late.size() / 2];
  st.counters["late_max_ms"] = late.back();
  st.counters["cpu_ms_per_tick"] = 1000 * cpu / ticks;
}
BENCHMARK(IdleTicks)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
