#pragma once
// The rules behind the set-up screen's choices, apart from their drawing.
#include <cstdint>
#include <string>

// One click on the player button of `slot`: slot 2 cycles empty, second local player, computer
// types 1..5; slots 3..10 skip the local player. Slot 1 is always the first local player.
void NextSlotChoice(int slot);
// A right click: the same cycle backwards.
void PreviousSlotChoice(int slot);
// Every empty slot 2..10 becomes a computer player of `level` (1..5).
void FillEmptySlots(int32_t level);
// Why Start cannot start the screen's choices, "" when it can: `listed` entries in the list on
// show, `entry` the one chosen (0 for none).
std::string WhyStartWaits(int32_t row, int32_t entry, int32_t listed);
// DeathMatch and Rocket Arena have no teams: there every slot's colour is its number.
bool RowHasTeams(int32_t row);
// Colours for game row `row`: by slot where there are no teams, otherwise alternating teams the
// first time, keeping the teams once chosen.
void ColourSlotsForRow(int32_t row);
// One click on a limit: steps of 5 up to 25, then 10; never below 0.
int32_t NextLimit(int32_t value, bool up);
// The slot whose colour a click at x switches (1..10), and whose player button it cycles (2..10).
int SlotOfColourClick(int32_t x);
int SlotOfPlayerClick(int32_t x);
