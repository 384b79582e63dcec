#pragma once
// The two power-ups. Their pickup and timers belong to the items pass; damage and firing only
// read who holds them.
#include <cstdint>

struct PowerUp {
  int32_t AnimFrame;
  int32_t X, Y;
  bool Taken;
  bool Present;
  int32_t Countdown;
  int32_t EffectTimer;
  int32_t Holder;
};

extern PowerUp Quad, God;

inline bool HoldsPowerUp(const PowerUp& p, int slot) { return p.Taken && p.Holder == slot; }
