#include "core/random.h"

#include <chrono>

RandomState Generators{0x853c49e6748fea9bULL, 0x2545f4914f6cdd1dULL};

namespace {

uint64_t Next(uint64_t& state) {
  // splitmix64: small, fast and well mixed for any seed, including 0.
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int32_t Draw(uint64_t& state, int32_t n) {
  if (n <= 0) return 0;
  // Multiply-shift keeps the draw uniform enough for a game without a modulo bias loop.
  uint64_t r = Next(state) >> 32;
  return static_cast<int32_t>((r * static_cast<uint64_t>(n)) >> 32);
}
}  // namespace

void RandSeed(uint64_t seed) { Generators.Simulation = seed; }
uint64_t RandState() { return Generators.Simulation; }

void Randomize() {
  const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  RandSeed(now);
  InputRandSeed(now ^ 0x6a09e667f3bcc909ULL);
}

int32_t Random(int32_t n) { return Draw(Generators.Simulation, n); }

int32_t InputRandom(int32_t n) { return Draw(Generators.Input, n); }
void InputRandSeed(uint64_t seed) { Generators.Input = seed; }
uint64_t InputRandState() { return Generators.Input; }
