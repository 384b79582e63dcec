#pragma once
// A fingerprint of everything the simulation decides, taken between two frames. Recording and
// playback of one match, or the two machines of a network match, must agree on it frame by
// frame. Inputs (buttons, computer actions, spawn requests) and what depends on one machine's
// view (the Visible flags) stay out: the replay carries the inputs, and the view decides
// nothing.
#include <cstdint>

struct SimHashPart {
  const char* Name;
  uint64_t (*Hash)();
};

// Every part, in a fixed order; a subsystem that gains simulated state adds its part to the
// table in sim_hash.cpp.
int SimHashPartCount();
const SimHashPart& SimHashPartAt(int i);

uint64_t SimHash();
