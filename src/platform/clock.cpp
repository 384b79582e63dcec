/*
 * Gives monotonic time in whole milliseconds.
 */
#include "platform/clock.h"

#include <chrono>

long long NowMs() {
  using namespace std::chrono;
  // The epoch is unspecified, so only differences mean anything.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
