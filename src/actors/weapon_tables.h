#pragma once
// Per-weapon ammunition kind and the least a shot needs, per-kind caps. Kind 0 is weapon 1's:
// never used up, never capped.
#include <cstdint>

inline constexpr int32_t AmmoKind[10] = {6, 0, 1, 1, 2, 2, 3, 4, 6, 5};
inline constexpr int32_t MinAmmo[10] = {50, 0, 1, 2, 1, 1, 1, 1, 1, 1};
inline constexpr int32_t MaxAmmo[7] = {0, 50, 250, 30, 30, 50, 250};
