/*
 * Defines the shared game state and its start values: the front end, with slot 1 as the local
 * player.
 */
#include "core/state.h"

// `m{}` zeroes every field first, so only the human count starts at non-zero.
MatchState Match = [] {
  MatchState m{};
  m.HumanCount = 1;  // the front end's one local player
  return m;
}();
MatchMode Mode = MatchMode::FrontEnd;
int32_t LocalSlot = 1;
int32_t LocalSlotCount = 1;
int32_t NetHold = 0;
// Slots count from 1, so index 0 stays blank.
std::string PlayerNames[MaxSlots + 1] = {"",          "BrownOwlet", "Computer1", "Computer2", "Computer3", "Computer4",
                                         "Computer5", "Computer6",  "Computer7", "Computer8", "Computer9"};
bool KeyDown[256] = {};
bool ViewAll = true;
bool DebugOverlay = false;
int32_t MeatLevel = 4;

int32_t MouseX = 0, MouseY = 0;
bool MouseLeft = false, MouseRight = false;

std::string LocalNames[3];
std::string ReplayName;

bool WeaponAvailable[11] = {};

Surface BackgroundSurface;

// While both are false, a network mode alone makes neither Recording() nor RecordedMatch() true.
bool NetworkRecording = false, NetworkRecorded = false;
