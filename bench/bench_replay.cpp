// Playing back a recorded ten-minute match (19800 frames, one human and three computers)
// headless, as `fragfield-replay verify` does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "actors/slots.h"
#include "bench_match.h"
#include "assets/catalogue.h"
#include "core/components.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "replay/files.h"
#include "shell/form.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/replay_check.h"
#include "world/map_format.h"
#include "world/map_list.h"

namespace {
constexpr int TenMinutes = 10 * FramesPerMinute;

// A walled arena 64 cells wide: floor in row 44, ledges in rows 32 and 30. Each cell set to 40
// lies two rows above a surface, such as (20, 30) over the ledge in row 32; the ten objects lie in
// row 43, right on the floor.
MapFile BenchArena() {
  MapFile m;
  for (int x = 0; x < 64; ++x) m.Cell(x, 44) = 2;
  for (int y = 0; y < 45; ++y) m.Cell(0, y) = m.Cell(63, y) = 2;
  for (int x = 12; x < 24; ++x) m.Cell(x, 32) = 1;
  for (int x = 40; x < 52; ++x) m.Cell(x, 30) = 1;
  const int spawns[][2] = {{5, 42}, {20, 30}, {45, 28}, {58, 42}, {30, 42}};
  for (const auto& s : spawns) m.Cell(s[0], s[1]) = 40;
  const int objects[] = {13, 15, 17, 18, 21, 22, 30, 33, 41, 42};
  for (int i = 0; i < 10; ++i) m.Cell(4 + 5 * i, 43) = static_cast<uint8_t>(objects[i]);
  return m;
}

// Records the match once, in a scratch folder that the benchmark then plays from.
TForm1& RecordedMatch() {
  // Runs on the first call only and before the timing loop, so the recording stays out of the
  // measured time.
  static TForm1* form = [] {
    TForm1& f = HeadlessForm();
    auto dir = std::filesystem::temp_directory_path() / ("fragbench-replay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "replays");
    std::filesystem::create_directories(dir / "maps");
    // The map is written under a relative name, so the folder must be entered first.
    std::filesystem::current_path(dir);
    WriteAllBytes("maps/bench.kvm", EncodeCurrentMap(BenchArena()));
    f.Timer.Tag = 1;
    // Entry 0 is left blank, so SelectedMap 1 means bench.kvm.
    MapList = {"", "bench.kvm"};
    SelectedMap = 1;
    for (int i = 1; i <= MaxSlots; ++i) SlotChoice[i] = i == 1 ? 1 : i <= 4 ? 4 : 0;
    MenuAction(MenuStartDeathMatch);
    uint32_t s = 2024;
    for (int t = 0; t < TenMinutes; ++t) {
      // One xorshift step per tick feeds all the inputs below; the seed must not be zero, or every
      // draw would be zero.
      s ^= s << 13, s ^= s >> 17, s ^= s << 5;
      // Both keys test the same two bits, so A and D are never down together.
      KeyDown[KeyOf('A')] = (s & 3) == 1;
      KeyDown[KeyOf('D')] = (s & 3) == 2;
      KeyDown[KeyOf('W')] = (s >> 2 & 7) == 0;
      MouseLeft = (s >> 5 & 3) == 0;
      MouseRight = (s >> 7 & 63) == 0;
      // Nine bits give 0 to 511; the remainder keeps it within 0 to 479, so 500 becomes 20.
      MouseY = static_cast<int32_t>(s >> 12 & 511) % 480;
      for (int i = 2; i <= 4; ++i) {
        // Two bits per button, down one time in four; neighbouring buttons share a bit.
        for (int b = ControlRight; b <= ControlFire; ++b) FighterInputs[i].Buttons[b] = (s >> (i * 4 + b) & 3) == 0;
        Slots[i].Aim = static_cast<int32_t>(s >> (i + 9) & 127);
      }
      f.TimerTimer();
    }
    // Closed before playback, which reads this recording back by name.
    RecordFile.Close();
    return &f;
  }();
  return *form;
}

void PlayTenMinuteReplay(benchmark::State& st) {
  TForm1& form = RecordedMatch();
  int32_t frames = 0;
  for (auto _ : st) {
    ReplayCheck c = CheckReplay(form, LastReplayName);
    if (!c.Ok()) st.SkipWithError(DescribeCheck(c).c_str());
    frames = c.Frames;
  }
  st.counters["frames"] = frames;
  st.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames) * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PlayTenMinuteReplay)->Unit(benchmark::kMillisecond);
}  // namespace
