#include "core/random.h"

#include <chrono>

namespace {
uint64_t State = 0x853c49e6748fea9bULL;

uint64_t Next() {
  // splitmix64: small, fast and well mixed for any seed, including 0.
  uint64_t z = (State += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

void RandSeed(uint64_t seed) { State = seed; }
uint64_t RandState() { return State; }

void Randomize() {
  RandSeed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  // Multiply-shift keeps the draw uniform enough for a game without a modulo bias loop.
  uint64_t r = Next() >> 32;
  return static_cast<int32_t>((r * static_cast<uint64_t>(n)) >> 32);
}
