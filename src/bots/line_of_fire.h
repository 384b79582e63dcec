#pragma once
// Whether a computer player's shot could find a team mate: the way the shot leaves along the aim
// it asks for, how wide its pellets fan, and how far a team mate walks while a slow shot flies.
#include <cstdint>

#include "core/fighters.h"

// How fast each weapon's shot flies, in pixels a frame; 0 for the traces, which hit at once.
inline constexpr double ShotSpeed[WeaponCount] = {2, 4, 0, 0, 0, 0, 0, 5.5, 8, 0};

inline bool InFront(const PlayerSlot& s, double dx) { return (dx > 0 && s.Facing == 1) || (dx < 0 && s.Facing == -1); }

// A team mate of the bot in `slot` that the shot it would fire at `target` along `aim` could
// hit: on the shot's way before a wall, near the blast of a bursting shot, or close in front of
// a slow one.
bool MateInTheWay(int slot, const PlayerSlot& target, int32_t aim);
