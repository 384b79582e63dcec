#pragma once
// Numeric helpers every subsystem shares. Nothing here may call libm for simulated state.
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>

// Round half to even, as the game's arithmetic wants it (2.5 -> 2, 3.5 -> 4), and INT32_MIN
// past the 32-bit range and for NaN. SSE2's conversion (every x86-64 has it) does both at
// once, as the cast of nearbyint's answer always did there; elsewhere the range is tested, so
// that every machine gives the same number.
inline int32_t Round(double v) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(v));
#else
  return v >= -2147483648.5 && v < 2147483647.5 ? static_cast<int32_t>(std::nearbyint(v)) : INT32_MIN;
#endif
}

// Cosine of 256-step angles, exact literals so every machine gets the same bits.
extern const double CosTable[256];
inline double CosStep(int32_t a) { return CosTable[a & 255]; }
inline double SinStep(int32_t a) { return CosTable[(a - 64) & 255]; }
