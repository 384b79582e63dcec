/*
 * Keeps a short list of screen messages and counts deaths. A death works out its kind and weapon
 * here, then enters the list through the same call as other events. Each message counts down to
 * zero in place and stays in the list until newer ones push it out.
 */
#include "actors/kill_log.h"

#include <algorithm>

#include "actors/slots.h"
#include "core/vocabulary.h"

KillLogState KillLog{};

void ClearKillLog() {
  KillLog = {};
  std::fill(std::begin(KillLog.LastWeapon), std::end(KillLog.LastWeapon), -1);
}

void LogMessage(int32_t kind, int32_t actor, int32_t victim, int32_t weapon, int32_t count) {
  KillMessage* m = KillLog.Messages;
  // Copied from the back because the ranges overlap; a forward copy would repeat the newest
  // message down the list.
  std::copy_backward(m, m + KillMessageCount - 1, m + KillMessageCount);
  m[0] = {kind, actor, victim, weapon, count, KillMessageTicks};
}

void LogDeath(int32_t victim, int32_t killer) {
  if (!IsFighterSlot(victim)) return;
  KillLog.Deaths[victim] += 1;
  const bool own = !IsFighterSlot(killer) || killer == victim;
  const int32_t kind = own ? KillSuicide : Slots[killer].Team == Slots[victim].Team ? KillTeammate : KillFrag;
  const int32_t who = own ? victim : killer;
  // A blast's splash names no weapon: the one in the killer's hands fired it.
  int32_t weapon = KillLog.LastWeapon[victim];
  if (weapon < 0 || weapon >= WeaponCount) weapon = Slots[who].Weapon;
  LogMessage(kind, who, victim, weapon);
}

void AgeKillMessages() {
  for (KillMessage& m : KillLog.Messages)
    if (m.Ticks > 0) m.Ticks -= 1;
}
