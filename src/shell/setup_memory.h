#pragma once
// The set-up screen's last choices, kept in [Setup] of the settings file between runs: the game
// row, the players, their teams, Rocket Arena's weapons, the limits, View All and the map or
// replay chosen. A file without them is a first start: the screen then offers a match a newcomer
// can win.
#include <cstdint>
#include <string>

#include "core/state.h"

struct SetupChoices {
  int32_t Row = 1;                     // as MenuRow: 0 replays, 1..6 the game types
  int32_t Slots[MaxSlots + 1] = {};    // as SlotChoice
  int32_t Colours[MaxSlots + 1] = {};  // as SlotColour
  bool Weapons[11] = {};               // as WeaponAvailable, 1..10
  int32_t FragLimit = 10, TimeLimit = 0;
  bool ViewAll = true;
  std::string Entry;  // the display name of the map or replay chosen
};

// The choices of a first start: DeathMatch on foundry against three level-1 computer players,
// to ten frags.
SetupChoices NewcomerChoices();
// [Setup] of the file at `path`; a missing section gives NewcomerChoices, values out of range
// their nearest sound one. `first` (when given) says whether the section was missing.
SetupChoices ReadSetupChoices(const std::string& path, bool* first = nullptr);
// Writes [Setup], leaving every other line of the file as it was. Throws InOutError.
void WriteSetupChoices(const std::string& path, const SetupChoices& c);

// True until a first match has been started from the menus on this machine.
extern bool FirstStart;
// Read once at start-up from the settings file.
void LoadSetupMemory();
// Into the set-up screen's state as it opens; the entry is found once the lists are read.
void RecallSetupChoices();
// The choice of list entry recalled, once the list it names is read.
void RecallSetupEntry();
// A first match has started (Practice): the next start is no first start. A file that cannot be
// written is reported.
void EndFirstStart();
// From the screen's state into the file, as a match starts or the screen is left. A file that
// cannot be written is reported; the run goes on with the choices in memory.
void KeepSetupChoices();
