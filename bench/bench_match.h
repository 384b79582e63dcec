#pragma once
// A headless game as the program builds it, for benchmarks that run whole ticks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

class TForm1;

// The form after its start-up (pictures drawn, settings read), once per process. Headless: no
// window and no sound, so nothing is mixed.
TForm1& HeadlessForm();
// A scratch folder with the shipped maps and an empty replays folder becomes the current folder,
// so a benchmark's recordings never land in the build's run folder.
void EnterScratchFolder();
// The file names (without .kvm) of the maps the build ships, in name order.
std::vector<std::string> ShippedMapNames();
// One local match of dm on `map` with `computers` computer players of `skill` (and one standing
// player beside fewer than ten), their choices seeded by BenchSeed, started by its first tick and
// played on for `ticks` more; false (the benchmark skipped) when the map is missing.
inline constexpr uint64_t BenchSeed = 25;
bool StartLocalMatch(benchmark::State& st, const std::string& map, int computers, int skill, int ticks);
