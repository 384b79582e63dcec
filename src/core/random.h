#pragma once
#include <cstdint>

#include "core/fields.h"

// The generator of the simulation. Its algorithm is ours (splitmix64) so that replays and the
// network see the same sequence on every machine. A match start seeds it from its map (the
// background build), so a replay draws exactly what its recording drew.
void Randomize();  // seed both generators from the clock
void RandSeed(uint64_t seed);
uint64_t RandState();
int32_t Random(int32_t n);  // uniform 0..n-1; Random(0) = 0

// A second generator for the choices that become a slot's recorded inputs: a dead fighter's
// spawn request, a computer player's decisions. A replay reads their results from the file
// and never draws them, so they must not come from Random, or playback would fall out of step.
// Nothing in the simulation may read it.
int32_t InputRandom(int32_t n);
void InputRandSeed(uint64_t seed);
uint64_t InputRandState();

// Both generators' states, a record of the match state like any other: the simulation's moves
// with every draw, so one draw too many or too few shows in the hash at once. The input
// generator's draws reach the match only through the recorded inputs, so it is not hashed.
struct RandomState {
  uint64_t Simulation;
  uint64_t Input;
};
template <typename V>
void Fields(V& v, RandomState& r) {
  v("state", r.Simulation);
  v.Input("inputstate", r.Input);
}
extern RandomState Generators;
