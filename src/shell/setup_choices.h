#pragma once
// The rules of the game set-up choices, shared by the set-up screen and the command-line start.
#include <cstdint>

// One click on a slot's player button: slot 2 cycles empty, second local player, computer
// types 1..5; slots 3..10 skip the local player. Slot 1 is always the first local player.
void NextSlotChoice(int slot);
// Colours for a game row (1..7): by slot where there are no teams (DeathMatch, Rocket Arena),
// otherwise alternating teams, unless team colours were already chosen.
void ColourSlotsForRow(int32_t row);
bool RowHasTeams(int32_t row);
// One step of the frag or time limit: 5 up to 25, then 10; never below 0.
int32_t NextLimit(int32_t value, bool up);
