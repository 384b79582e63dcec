#pragma once
#include <cstdint>

// Team scores of the team games: 1 Green, 2 Red (index 0 unused).
extern int32_t TeamScore[3];
