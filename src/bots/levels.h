#pragma once
// What each of the five computer levels can do, one row a level: a player should feel the
// difference between a beginner's opponent (1) and a hard one (5).
#include <cstdint>

struct BotLevel {
  int32_t Reaction;       // frames an enemy must be in sight before the first shot
  int32_t AimError;       // the aim's wander either way, in aim steps
  double Lead;            // how much of a target's motion the aim leads (0 none, 1 all)
  int32_t FireOdds;       // a shot of a single-shot weapon on one frame in this many
  bool WeaponByRange;     // picks the weapon for the distance, not only the favourite
  int32_t DodgeOdds;      // of a hundred incoming projectiles, how many it jumps away from
  int32_t RetreatHealth;  // below this it goes for health or armour before a fight
  int32_t PauseFrames;    // the longest it stands still to shoot up or down
  bool Detours;           // picks up what lies beside its way
};

inline constexpr BotLevel BotLevels[6] = {
    {},
    {16, 11, 0.0, 8, false, 0, 0, 12, false},
    {10, 7, 0.3, 5, true, 15, 25, 10, false},
    {8, 5, 0.5, 3, true, 35, 40, 8, true},
    {5, 3, 0.7, 2, true, 45, 45, 7, true},
    {0, 0, 1.0, 1, true, 100, 60, 4, true},
};
