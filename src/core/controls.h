#pragma once
// A slot's five buttons as one byte, the form replays and the network carry: button k in bit k - 1.
#include <cstdint>

inline uint8_t PackControls(const bool (&buttons)[6]) {
  int sum = 0;
  for (int i = 1; i <= 5; ++i) sum += buttons[i] ? 1 << (i - 1) : 0;
  return static_cast<uint8_t>(sum);
}

inline void UnpackControls(uint8_t byte, bool (&buttons)[6]) {
  for (int i = 5; i >= 1; --i) buttons[i] = (byte >> (i - 1)) & 1;
}
