#pragma once
// The fingerprint of this build's simulation, said in every hello: machines whose simulations
// differ would fall out of step every few frames, so they are told apart before a match.
#include <cstdint>

// The network version, the game's version, the fighters' tuning, the weapon and ammunition
// tables and the size of the match state.
uint64_t SimulationFingerprint();
