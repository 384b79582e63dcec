#pragma once
// The fighters' life cycle: match reset, spawning, death and frag ranking.
#include <cstdint>

#include "core/fighters.h"
#include "core/state.h"

// The slot part of a match reset: nobody is in play afterwards.
void ResetSlotsForMatch();
// Puts the fighter into play at spawn point `point`; a point the map does not have drops the
// request and leaves the fighter waiting (returns false).
bool Respawn(int slot, int32_t point);
// The dead fighter's request for a random spawn point (local matches only).
void RequestSpawn(int slot);
// The dead fighters' own spawn requests, and the spawn choices the network carries; the rules'
// RespawnPass decides when each applies.
void GrantSpawnRequests();
// The death step with its frag accounting.
void FighterDeath(int slot);
// Slots 1..HumanCount + ComputerCount by frags, highest first, ties in slot order; entries past
// the count are 0.
void RankByFrags(int32_t out[MaxSlots]);
