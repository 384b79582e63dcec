#pragma once
// Numeric helpers every subsystem shares. Nothing here may call libm for simulated state.
#include <cmath>
#include <cstdint>

// Round half to even, as the game's arithmetic wants it (2.5 -> 2, 3.5 -> 4).
inline int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Cosine of 256-step angles, exact literals so every machine gets the same bits.
extern const double CosTable[256];
inline double CosStep(int32_t a) { return CosTable[a & 255]; }
inline double SinStep(int32_t a) { return CosTable[(a - 64) & 255]; }
