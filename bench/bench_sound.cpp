#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "assets/music_synth.h"
#include "platform/sound.h"

namespace {

// What every start pays: the whole sound file, the music among it, read and checked.
void ReadTheSoundFile(benchmark::State& st) {
  const std::string path = std::string(FRAG_RUN_DIR) + "/sound/kvols.snd";
  size_t samples = 0;
  for (auto _ : st) {
    std::vector<Wave> waves = ReadSoundFile(path);
    samples = 0;
    for (const Wave& w : waves) samples += w.Samples.size();
    benchmark::DoNotOptimize(waves.data());
  }
  st.counters["MB"] = static_cast<double>(samples) * 2 / 1e6;
}
BENCHMARK(ReadTheSoundFile)->Unit(benchmark::kMillisecond);

// What the build pays for one track, and why the start does not.
void RenderATrack(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(RenderMusic("mmatch1").data());
}
BENCHMARK(RenderATrack)->Unit(benchmark::kMillisecond)->Iterations(1);

// The audio callback's share of a second: every voice idle but the music.
void MixASecondOfMusic(benchmark::State& st) {
  AudioOpen(true);
  SetVolumes(100, 100);
  WaveList list;
  list.Assign({Wave{"tune", 22050, std::vector<int16_t>(22050 * 4, 1000)}});
  list.PlayMusic("tune");
  std::vector<float> out;
  for (auto _ : st) {
    AudioRenderHeadless(MixRate, &out);
    benchmark::DoNotOptimize(out.data());
  }
  AudioClose();
}
BENCHMARK(MixASecondOfMusic)->Unit(benchmark::kMillisecond);

// A tick of a busy match: sixteen shots sounding at once over the music, 30 ms of sound.
void MixATickOfABattle(benchmark::State& st) {
  AudioOpen(true);
  SetVolumes(100, 100);
  WaveList list;
  std::vector<int16_t> shot(22050), tune(22050 * 4);
  for (size_t i = 0; i < shot.size(); ++i) shot[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
  for (size_t i = 0; i < tune.size(); ++i) tune[i] = static_cast<int16_t>((i * 104729) % 8000 - 4000);
  list.Assign({Wave{"shot", 22050, shot}, Wave{"tune", 22050, tune}});
  list.PlayMusic("tune");
  std::vector<float> out;
  for (auto _ : st) {
    while (AudioVoicesPlaying() < 16) list.Play("shot", -600, (AudioVoicesPlaying() * 1300) % 20000 - 10000);
    AudioRenderHeadless(1323, &out);
    benchmark::DoNotOptimize(out.data());
  }
  AudioClose();
}
BENCHMARK(MixATickOfABattle)->Unit(benchmark::kMicrosecond);

}  // namespace
