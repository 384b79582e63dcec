#pragma once
// The building blocks of our synthesis, shared by the sound effects and the music: the rate,
// our own noise, band-limited oscillators and a filter. Everything is plain arithmetic on
// doubles, so the same build always writes the same samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace synth {

inline constexpr int Rate = 22050;
inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double Dt = 1.0 / Rate;

// xorshift32: our own noise, so every build writes the same file.
class Noise {
 public:
  explicit Noise(uint32_t seed) : S(seed ? seed : 0x9E3779B9u) {}
  double operator()() {
    S ^= S << 13;
    S ^= S >> 17;
    S ^= S << 5;
    return static_cast<double>(S >> 8) * (2.0 / 16777216.0) - 1.0;
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * 0.5 * ((*this)() + 1.0); }

 private:
  uint32_t S;
};

inline uint32_t SeedOf(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// Rounds off the corners of saw and square steps so high sweeps do not alias into whistles.
inline double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

class Osc {
 public:
  explicit Osc(double phase = 0) : Phase(phase) {}
  double Sine(double f) { return Out(std::sin(2 * Pi * Phase), f); }
  double Saw(double f) { return Out(2 * Phase - 1 - PolyBlep(Phase, f * Dt), f); }
  double Square(double f) {
    double dt = f * Dt;
    double v = (Phase < 0.5 ? 1.0 : -1.0) + PolyBlep(Phase, dt) - PolyBlep(std::fmod(Phase + 0.5, 1.0), dt);
    return Out(v, f);
  }
  double Triangle(double f) { return Out(4 * std::fabs(Phase - 0.5) - 1, f); }

 private:
  double Out(double v, double f) {
    Phase += f * Dt;
    Phase -= std::floor(Phase);
    return v;
  }
  double Phase;
};

// Zero-delay state-variable filter: stays stable while its cutoff sweeps fast.
class Svf {
 public:
  struct Out {
    double Low, Band, High;
  };
  Out Step(double x, double cutoff, double q) {
    cutoff = std::clamp(cutoff, 10.0, 0.45 * Rate);
    double g = std::tan(Pi * cutoff * Dt);
    double k = 1.0 / q;
    double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    double v3 = x - Ic2;
    double v1 = a1 * Ic1 + a2 * v3;
    double v2 = Ic2 + a2 * Ic1 + a3 * v3;
    Ic1 = 2 * v1 - Ic1;
    Ic2 = 2 * v2 - Ic2;
    return {v2, v1 * k, x - k * v1 - v2};  // band scaled to unity gain at the cutoff
  }
  double Low(double x, double f, double q = 0.707) { return Step(x, f, q).Low; }
  double Band(double x, double f, double q) { return Step(x, f, q).Band; }
  double High(double x, double f, double q = 0.707) { return Step(x, f, q).High; }

 private:
  double Ic1 = 0, Ic2 = 0;
};

}  // namespace synth
