/*
 * Turns clicks on the set-up screen into slot choices, colours, limits and slot numbers, and words
 * the reason when Start has to wait.
 */
#include "shell/setup_choices.h"

#include <algorithm>

#include "core/state.h"
#include "shell/menu_state.h"

void NextSlotChoice(int slot) {
  if (slot < 2 || slot > MaxSlots) return;
  int32_t& c = SlotChoice[slot];
  c += 1;
  // Choice 1 belongs to slot 1, so an empty slot 2 moves on to 2 and the later slots to 3.
  if (c == 1) c = slot == 2 ? 2 : 3;
  if (c >= 8 || c < 0) c = 0;
}

void PreviousSlotChoice(int slot) {
  if (slot < 2 || slot > MaxSlots) return;
  int32_t& c = SlotChoice[slot];
  c = c <= 0 || c > 7 ? 7 : c - 1;
  if (c == 1) c = 0;
  if (c == 2 && slot != 2) c = 0;
}

void FillEmptySlots(int32_t level) {
  // Levels 1..5 are stored as choices 3..7.
  const int32_t choice = std::clamp(level, 1, 5) + 2;
  for (int i = 2; i <= MaxSlots; ++i)
    if (SlotChoice[i] == 0) SlotChoice[i] = choice;
}

// Position 0 of the list is never a valid entry, so `listed` of 1 counts as an empty list.
std::string WhyStartWaits(int32_t row, int32_t entry, int32_t listed) {
  if (row == 0) {
    if (listed <= 1) return "No replays yet: play a match first";
    return entry < 1 || entry >= listed ? "Choose a replay from the list first" : "";
  }
  if (listed <= 1) return "No maps in the maps folder";
  if (entry < 1 || entry >= listed) return "Choose a map from the list first";
  return "";
}

bool RowHasTeams(int32_t row) { return row != 1 && row != 5; }

void ColourSlotsForRow(int32_t row) {
  if (!RowHasTeams(row)) {
    for (int i = 1; i <= MaxSlots; ++i) SlotColour[i] = i;
    return;
  }
  // Slot 10 still at 0 or at its own number means no teams are dealt yet.
  if (SlotColour[10] == 0 || SlotColour[10] == 10)
    for (int i = 1; i <= MaxSlots; ++i) SlotColour[i] = i % 2 == 1 ? 2 : 1;
}

// The step depends on the value before the click: 25 goes up to 30, but 30 goes down to 20.
int32_t NextLimit(int32_t value, bool up) {
  const int32_t step = value <= 25 ? 5 : 10;
  if (up) return value + step;
  return std::max(0, value - step);
}

int SlotOfColourClick(int32_t x) { return std::clamp(1 + (x - 192) / 31, 1, MaxSlots); }
int SlotOfPlayerClick(int32_t x) { return std::clamp(2 + (x - 222) / 31, 2, MaxSlots); }
