#include "shell/setup_choices.h"

#include "core/state.h"
#include "shell/menu_state.h"

void NextSlotChoice(int slot) {
  if (slot < 2 || slot > MaxSlots) return;
  int32_t& c = SlotChoice[slot];
  c += 1;
  if (c == 1) c = slot == 2 ? 2 : 3;
  if (c >= 8 || c < 0) c = 0;
}

bool RowHasTeams(int32_t row) { return row != 1 && row != 5; }

void ColourSlotsForRow(int32_t row) {
  if (!RowHasTeams(row)) {
    for (int i = 1; i <= MaxSlots; ++i) SlotColour[i] = i;
    return;
  }
  // Slot colours of a game without teams are slot numbers: those become teams once; a team
  // chosen by hand stays.
  if (SlotColour[10] == 0 || SlotColour[10] == 10)
    for (int i = 1; i <= MaxSlots; ++i) SlotColour[i] = i % 2 == 1 ? 2 : 1;
}

int32_t NextLimit(int32_t value, bool up) {
  const int32_t step = value <= 25 ? 5 : 10;
  if (up) return value + step;
  return value > step ? value - step : 0;
}
