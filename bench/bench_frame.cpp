// Whole ticks of the game: a busy match, its playback, a match start and the present.
#include <benchmark/benchmark.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench_match.h"
#include "bots/bots.h"
#include "bots/navigation.h"
#include "bots/sight_pairs.h"
#include "core/components.h"
#include "core/fighter_input.h"
#include "core/vocabulary.h"
#include "world/background.h"
#include "core/random.h"
#include "replay/files.h"
#include "core/state.h"
#include "effects/particles.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/kept_results.h"
#include "platform/surface.h"
#include "replay/sim_state.h"
#include "shell/form.h"
#include "shell/local_start.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/replay_check.h"
#include "shell/simulate.h"

namespace {
using Clock = std::chrono::steady_clock;

// The timed tick apart, so that a profiler can count it alone (valgrind's --toggle-collect).
[[gnu::noinline]] void TimedTick(TForm1& form) { form.TimerTimer(); }

// Every iteration plays the same tick from one snapshot, so the per-tick median and 99th
// percentile counters compare across builds.
void TimeTicks(benchmark::State& st, TForm1& form, const Snapshot& from) {
  std::vector<double> ms;
  for (auto _ : st) {
    st.PauseTiming();
    RestoreSnapshot(from);
    st.ResumeTiming();
    const auto t0 = Clock::now();
    TimedTick(form);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  st.counters["median_ms"] = ms[ms.size() / 2];
  st.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// The pit (the busiest shipped map), ten computer players of the best level fighting, well into
// the match.
void FullFrame(benchmark::State& st, int gibs) {
  if (!StartLocalMatch(st, "pit", 10, 5, 600)) return;
  TForm1& form = HeadlessForm();
  // Gibs thrown from points across the arena, a few ticks in flight, the pool then filled up.
  for (int round = 0; round < 2 && gibs > 0; ++round) {
    for (int t = 0; t < 5 * round; ++t) form.TimerTimer();
    for (int n = 0; n < 100 && ActiveGibCount() < gibs; ++n) SpawnGibs(10, 60 + 52 * (n % 10), 120 + 30 * (n / 10 % 10));
  }
  st.counters["gibs"] = ActiveGibCount();
  Snapshot s;
  TakeSnapshot(s);
  TimeTicks(st, form, s);
}
BENCHMARK_CAPTURE(FullFrame, pit10, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FullFrame, pit10gibs300, 300)->Unit(benchmark::kMicrosecond);

// That frame as the step alone, from the same snapshot: drawn (its draw and sound lists kept,
// then put down, as a seen frame is) and undrawn (as a frame run again is, many times a tick).
void Step(benchmark::State& st, bool drawn) {
  if (!StartLocalMatch(st, "pit", 10, 5, 600)) return;
  Snapshot s;
  TakeSnapshot(s);
  FrameInputs in;
  in.Humans = 0;
  in.Drawn = drawn;
  for (auto _ : st) {
    st.PauseTiming();
    RestoreSnapshot(s);
    st.ResumeTiming();
    SimulateFrame(in);
    if (drawn) DrawFrame();
  }
}
BENCHMARK_CAPTURE(Step, pit10drawn, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Step, pit10undrawn, false)->Unit(benchmark::kMicrosecond);

// One picture between two ticks of that match (smooth motion): the last frame's draws put down
// again with every fighter, shot and gib halfway between its two places. A 144 Hz display asks
// for 144 of them a second.
void PictureBetweenTicks(benchmark::State& st) {
  if (!StartLocalMatch(st, "pit", 10, 5, 600)) return;
  TForm1& form = HeadlessForm();
  for (int n = 0; n < 100 && ActiveGibCount() < 300; ++n) SpawnGibs(10, 60 + 52 * (n % 10), 120 + 30 * (n / 10 % 10));
  for (int t = 0; t < 3; ++t) form.TimerTimer();
  if (!FrameHasPicture()) return st.SkipWithError("the frame kept no picture");
  for (auto _ : st) DrawFrameBetween(0.5);
  st.counters["gibs"] = ActiveGibCount();
}
BENCHMARK(PictureBetweenTicks)->Unit(benchmark::kMicrosecond);

// The next picture of the same frame, as a window puts them one after another: drawn again only
// where something moved since the one before (each picture a little further on, as a display
// faster than the tick asks), the present's note of what was written forgotten after each.
void NextPictureBetweenTicks(benchmark::State& st) {
  if (!StartLocalMatch(st, "pit", 10, 5, 600)) return;
  TForm1& form = HeadlessForm();
  for (int n = 0; n < 100 && ActiveGibCount() < 300; ++n) SpawnGibs(10, 60 + 52 * (n % 10), 120 + 30 * (n / 10 % 10));
  for (int t = 0; t < 3; ++t) form.TimerTimer();
  if (!FrameHasPicture()) return st.SkipWithError("the frame kept no picture");
  DXDraw1.Back.TrackChanges();
  const DrawList over;
  int n = 0;
  size_t draws = 0;
  for (auto _ : st) {
    DrawFrameBetweenAgain(0.25 + 0.5 * (n++ % 2), over);
    draws += DrawsOfLastPicture();
    DXDraw1.Back.ForgetChanges();
  }
  st.counters["gibs"] = ActiveGibCount();
  st.counters["draws"] = static_cast<double>(draws) / std::max(n, 1);
}
BENCHMARK(NextPictureBetweenTicks)->Unit(benchmark::kMicrosecond);

// The computer players' part of that tick: ten bots look for enemies in sight, aim and choose
// where to go. Apart, so that a profiler can count it alone (valgrind's --toggle-collect).
[[gnu::noinline]] void BotPass() {
  const BotSightPass sights;
  for (int slot = 1; slot <= MaxSlots; ++slot) RunBot(slot);
}
void BotFrame(benchmark::State& st) {
  if (!StartLocalMatch(st, "pit", 10, 5, 600)) return;
  Snapshot s;
  TakeSnapshot(s);
  for (auto _ : st) {
    st.PauseTiming();
    RestoreSnapshot(s);
    st.ResumeTiming();
    BotPass();
  }
}
BENCHMARK(BotFrame)->Unit(benchmark::kMicrosecond);

// Playing back a recorded ten-fighter match on the pit as `fragfield-replay verify` does;
// `realtime` is simulated seconds per second of the benchmark.
void ReplayFastForward(benchmark::State& st) {
  static std::string name;
  if (name.empty()) {
    if (!StartLocalMatch(st, "pit", 10, 5, 3000)) return;
    RecordFile.Close();
    name = LastReplayName;
  }
  TForm1& form = HeadlessForm();
  EnterScratchFolder();
  int32_t frames = 0;
  for (auto _ : st) {
    ReplayCheck c = CheckReplay(form, name);
    if (!c.Ok()) st.SkipWithError(DescribeCheck(c).c_str());
    frames = c.Frames;
  }
  st.counters["frames"] = frames;
  st.counters["realtime"] =
      benchmark::Counter(frames * 0.030 * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ReplayFastForward)->Unit(benchmark::kMillisecond);

// What a player waits for between the set-up screen and the first frame: the map read, the
// background drawn, the platform graph built, ten fighters placed.
void StartMatchOn(const std::string& map) {
  PrepareLocalStart("dm", map);
  PlaceLocalPlayers(1, 9, 5);
  MenuAction(Form1->FirstAction);
}
// Apart, so that a profiler can count it alone (valgrind's --toggle-collect='*StartOnce*').
[[gnu::noinline]] void StartOnce(const std::string& map) { StartMatchOn(map); }

// Every start but a map's very first with this build: the texture and the jumps kept in the
// cache folder (MatchStartFirst works them out afresh).
void MatchStart(benchmark::State& st, const std::string& map, bool kept) {
  HeadlessForm();
  EnterScratchFolder();
  const std::string cache = CurrentDir() + "/cache-" + map + "/";
  KeptResultsFolder = kept ? cache : "";
  if (kept) StartMatchOn(map);
  for (auto _ : st) {
    // As the first start of the process: no turned draw and no platform graph kept from the
    // one before.
    st.PauseTiming();
    DXImageList1.PicturesChanged();
    BuildPlatformsForPlayback();
    st.ResumeTiming();
    StartOnce(map);
    benchmark::DoNotOptimize(BackgroundSurface.Row(0));
  }
  RecordFile.Close();
  KeptResultsFolder.clear();
}
const bool MatchStartsRegistered = [] {
  for (const std::string& m : ShippedMapNames()) {
    benchmark::RegisterBenchmark(("MatchStart/" + m).c_str(), MatchStart, m, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("MatchStartFirst/" + m).c_str(), MatchStart, m, false)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// One present of the screen to a window of SDL's dummy video driver: the conversion into the
// window's pixels and the window's update. The process goes back to headless afterwards.
void Present(benchmark::State& st) {
  HeadlessForm();
  AppShutdown();
  const char* was = std::getenv("SDL_VIDEODRIVER");
  const std::string before = was ? was : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  AppOptions o;
  o.Headless = false;
  AppOpen(o, AppEvents{});
  uint32_t s = 7;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) DXDraw1.Back.Row(y)[x] = static_cast<uint16_t>(s = s * 1664525u + 1013904223u);
  for (auto _ : st) DXDraw1.Flip();
  AppShutdown();
  if (was) setenv("SDL_VIDEODRIVER", before.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  o.Headless = true;
  AppOpen(o, AppEvents{});
}
BENCHMARK(Present)->Unit(benchmark::kMicrosecond);
}  // namespace
