#pragma once
// What the screen tells of the match: the last kills, captures and round ends, and each
// fighter's deaths. The match writes it where these happen and only the pictures read it, so it
// stays out of the state hash (a snapshot keeps it with the rest, so a seek shows the same).
#include <cstdint>

#include "core/fields.h"
#include "core/state.h"

enum KillKind : int32_t {
  KillFrag = 0,
  KillSuicide = 1,  // a death by one's own hand, or without a known source
  KillTeammate = 2,
  KillCapture = 3,   // a flag brought home
  KillHeads = 4,     // heads banked at the altar; Count says how many
  KillRoundEnd = 5,  // the last fighter standing wins the Rocket Arena round
};

struct KillMessage {
  int32_t Kind, Actor, Victim, Weapon, Count;
  int32_t Ticks;  // frames left on the screen; 0 gone
};
inline constexpr int KillMessageCount = 4;
inline constexpr int32_t KillMessageTicks = 100;  // about three seconds

struct KillLogState {
  KillMessage Messages[KillMessageCount];  // newest first
  int32_t Deaths[MaxSlots + 1];
  int32_t LastWeapon[MaxSlots + 1];  // what last hit each fighter; -1 a blast or nothing
};
template <typename V>
void Fields(V& v, KillMessage& m) {
  v("kind", m.Kind), v("actor", m.Actor), v("victim", m.Victim), v("weapon", m.Weapon), v("count", m.Count);
  v("ticks", m.Ticks);
}
template <typename V>
void Fields(V& v, KillLogState& k) {
  v("messages", k.Messages), v("deaths", k.Deaths), v("lastweapon", k.LastWeapon);
}
extern KillLogState KillLog;

void ClearKillLog();
// A new message on top; the oldest of four goes.
void LogMessage(int32_t kind, int32_t actor, int32_t victim, int32_t weapon, int32_t count = 0);
// The death step's line: frag, suicide or team kill, with the weapon that did it.
void LogDeath(int32_t victim, int32_t killer);
// One frame of the messages' time on the screen.
void AgeKillMessages();
