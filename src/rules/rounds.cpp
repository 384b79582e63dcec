/*
 * Brings dead fighters back, singly on request or, in Rocket Arena, all together once a round is
 * over.
 */
#include "rules/rounds.h"

#include "actors/kill_log.h"
#include "actors/slots.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"

namespace {
int AliveCount() {
  int n = 0;
  for (int i = 1; i <= MaxSlots; ++i) n += Slots[i].Alive ? 1 : 0;
  return n;
}

void RocketArenaRound() {
  if (AliveCount() < 2 && Match.FrameCounter % 100 == 0) {
    for (int i = 1; i <= MaxSlots; ++i)
      if (Slots[i].Alive) LogMessage(KillRoundEnd, i, 0, 0);
    // The survivor is taken out too, so the count below finds nobody and the next round can start
    // in this same call. If all are dead already, no multiple of 100 is awaited.
    for (int i = 1; i <= MaxSlots; ++i) Slots[i].Alive = false;
  }
  if (AliveCount() != 0) return;
  // One fighter that has not asked yet holds the whole round back.
  for (int i = 1; i <= MaxSlots; ++i)
    if (Match.SlotKind[i] != SlotEmpty && FighterInputs[i].SpawnRequest == 0) return;
  for (int i = 1; i <= MaxSlots; ++i)
    if (Match.SlotKind[i] != SlotEmpty) Respawn(i, FighterInputs[i].SpawnRequest);
}
}  // namespace

void RespawnPass() {
  if (Match.GameType != GameRocketArena) GrantSpawnRequests();
  if (Match.GameType == GameRocketArena) RocketArenaRound();
}
