#pragma once
// The counts players see on the end screen and the tournament tool reads from the dump: kills,
// deaths, shots and hits, time stuck. They follow the match and decide nothing in it.
#include <cstdint>

struct PlayerSlot;

void ClearTally(PlayerSlot& s);
void TallyDeath(int victim, int killer, int32_t weapon);
void TallyShot(int slot);
void TallyHit(int attacker, int victim);
// After a fighter's movement: whether it moved this frame.
void TallyMovement(int slot, bool moved);
void TallyRespawn(int slot);
void TallyFlagPickup(int slot);
void TallyCapture(int slot);
