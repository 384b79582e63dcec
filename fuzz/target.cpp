// One libFuzzer target for the reader named by FUZZ_READER (fuzz/readers.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/readers.h"

namespace {
const fuzz::Reader* Target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Target = fuzz::FindReader(FUZZ_READER);
  // Stops at start-up, since LLVMFuzzerTestOneInput calls through Target without testing it.
  if (!Target) {
    std::fprintf(stderr, "fuzz: no reader \"%s\"\n", FUZZ_READER);
    std::abort();
  }
  // Only the replay check ticks a game. Setting it up also moves the process into a scratch
  // folder.
  if (std::strcmp(FUZZ_READER, "replay") == 0) fuzz::ReadyGameForReplays();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Target->Check(data, size);
  return 0;
}
