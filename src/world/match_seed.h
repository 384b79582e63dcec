#pragma once
// The seed of a match's random numbers, fixed by what its replay holds (header and map), so
// that playback draws exactly the numbers its recording drew.
#include <cstdint>

uint64_t MatchSeed();
