#pragma once
// The two power-ups, quad damage and invulnerability: where they lie, who holds them for how
// long, and the glow around the holder. Damage and firing only read who holds them.
#include <cstdint>

#include "core/fields.h"

struct PowerUp {
  int32_t AnimFrame;  // 0 after a reset, then 1..16
  int32_t X, Y;
  bool Taken;
  bool Present;
  int32_t Countdown;    // frames hidden before it shows again
  int32_t EffectTimer;  // frames the holder still has the effect
  int32_t Holder;
};

struct AuraParticle {
  int32_t X, Y, Life;
};
inline constexpr int AuraParticles = 50;
inline constexpr int32_t PowerUpEffectFrames = 1000;

template <typename V>
void Fields(V& v, PowerUp& p) {
  v("animframe", p.AnimFrame), v("x", p.X), v("y", p.Y), v("taken", p.Taken), v("present", p.Present);
  v("countdown", p.Countdown), v("effecttimer", p.EffectTimer), v("holder", p.Holder);
}
template <typename V>
void Fields(V& v, AuraParticle& a) {
  v("x", a.X), v("y", a.Y), v("life", a.Life);
}

struct PowerUpState {
  PowerUp Quad, God;
  // The glow's lives decide which frames draw random numbers, so they are simulated.
  AuraParticle QuadAura[AuraParticles], GodAura[AuraParticles];
};
template <typename V>
void Fields(V& v, PowerUpState& p) {
  v("quad", p.Quad), v("god", p.God), v("quadaura", p.QuadAura), v("godaura", p.GodAura);
}
extern PowerUpState PowerUps;

inline bool HoldsPowerUp(const PowerUp& p, int slot) { return p.Taken && p.Holder == slot; }

// Absent, not taken, every counter and every aura particle 0.
void ClearPowerUps();
// Codes 41 and 42 of the map: a later code moves the power-up, there is one of each.
void PlacePowerUp(PowerUp& p, int col, int row);
