#pragma once
#include <cstdint>

// The one generator of the game. Its algorithm is ours (xorshift-based) so that replays and
// the network see the same sequence on every machine.
void Randomize();                // seed from the clock
void RandSeed(uint64_t seed);
uint64_t RandState();
int32_t Random(int32_t n);       // uniform 0..n-1; Random(0) = 0
