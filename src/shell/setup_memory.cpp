/*
 * Carries the set-up screen's choices between the screen's shared state, one copy in memory and
 * the settings file. LoadSetupMemory fills the copy, RecallSetupChoices spreads it over the
 * screen's state, and RecallSetupEntry completes this once the lists are filled, because the map
 * or replay is remembered by display name and not by position. KeepSetupChoices goes the other way
 * and then writes the file. Loading has to come before the first write, or the copy's bare
 * defaults would replace what the file holds.
 */
#include "shell/setup_memory.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "replay/files.h"
#include "shell/menu_state.h"
#include "shell/report.h"
#include "shell/settings.h"
#include "world/map_list.h"

bool FirstStart = true;

namespace {
SetupChoices Memory;
// The entry still to be found in its list once the screen has read it.
bool EntryWaits = false;
// A folder that cannot be written says so once a run, not at every start.
bool WriteFailureTold = false;

void WriteMemory() {
  // The run has had its first match whether or not the file takes it.
  FirstStart = false;
  try {
    WriteSetupChoices(SettingsPath(), Memory);
  } catch (const InOutError& e) {
    if (!WriteFailureTold) ReportError(std::string(e.what()) + "; the set-up screen keeps its choices until the game ends");
    WriteFailureTold = true;
  }
}

// An item that is no number becomes -1 instead of being dropped, so the items after it keep their
// slots: "1,x,3" gives 1, -1, 3. The caller's range checks then replace the -1. Empty text gives
// an empty vector.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    try {
      out.push_back(std::stoi(item));
    } catch (...) {
      out.push_back(-1);
    }
  }
  return out;
}

// Both ends are included; the slot arrays count from 1, so their element 0 is never written.
std::string List(const int32_t* values, int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) {
    if (i > from) s += ',';
    s += std::to_string(values[i]);
  }
  return s;
}

// A slot's choice as the screen's cycle can reach it: slot 1 is the first local player, only
// slot 2 takes the second, computer players are 3..7.
int32_t SoundSlotChoice(int slot, int value) {
  // A value that does not fit its slot empties it: 2 in slot 5 becomes 0.
  if (slot == 1) return 1;
  if (value == 2 && slot == 2) return 2;
  return value >= 3 && value <= 7 ? value : 0;
}
}  // namespace

SetupChoices NewcomerChoices() {
  SetupChoices c;
  c.Slots[1] = 1;
  for (int i = 2; i <= 4; ++i) c.Slots[i] = 3;
  for (int i = 1; i <= MaxSlots; ++i) c.Colours[i] = i;
  for (int i = 1; i <= 8; ++i) c.Weapons[i] = true;
  c.Entry = "foundry";
  return c;
}

SetupChoices ReadSetupChoices(const std::string& path, bool* first) {
  const TIniFile ini(path);
  // The game row stands for the whole section: WriteSetupChoices always writes it, so saved
  // choices are never taken for a first start.
  const bool missing = ini.ReadString("Setup", "game", "").empty();
  if (first) *first = missing;
  SetupChoices c = NewcomerChoices();
  if (missing) return c;
  const int row = ini.ReadInteger("Setup", "game", 1);
  c.Row = row >= 0 && row <= 6 ? row : 1;
  const std::vector<int> slots = Numbers(ini.ReadString("Setup", "players", ""));
  const std::vector<int> teams = Numbers(ini.ReadString("Setup", "teams", ""));
  for (int i = 1; i <= MaxSlots; ++i) {
    // Slot 1 is item 0 of the text. Where a list is too short, the slot is left empty and its
    // colour falls back to the slot's own number.
    const size_t at = static_cast<size_t>(i - 1);
    c.Slots[i] = SoundSlotChoice(i, at < slots.size() ? slots[at] : 0);
    const int team = at < teams.size() ? teams[at] : i;
    c.Colours[i] = team >= 1 && team <= MaxSlots ? team : i;
  }
  // One digit a weapon, weapon 1 first. Weapon 1 is on whatever its digit says, and weapons past
  // the end of a short text are off.
  const std::string weapons = ini.ReadString("Setup", "weapons", "1111111100");
  for (int i = 1; i <= 10; ++i)
    c.Weapons[i] = i == 1 || (static_cast<size_t>(i - 1) < weapons.size() && weapons[static_cast<size_t>(i - 1)] == '1');
  c.FragLimit = std::clamp(ini.ReadInteger("Setup", "fraglimit", 10), 0, 1000000);
  c.TimeLimit = std::clamp(ini.ReadInteger("Setup", "timelimit", 0), 0, 1000000);
  c.ViewAll = ini.ReadBool("Setup", "viewall", true);
  // The empty default replaces the newcomer's map, so a saved section without an entry preselects
  // nothing.
  c.Entry = ini.ReadString("Setup", "entry", "");
  return c;
}

void WriteSetupChoices(const std::string& path, const SetupChoices& c) {
  TIniFile ini(path);
  ini.WriteInteger("Setup", "game", c.Row);
  ini.WriteString("Setup", "players", List(c.Slots, 1, MaxSlots));
  ini.WriteString("Setup", "teams", List(c.Colours, 1, MaxSlots));
  std::string weapons;
  for (int i = 1; i <= 10; ++i) weapons += c.Weapons[i] ? '1' : '0';
  ini.WriteString("Setup", "weapons", weapons);
  ini.WriteInteger("Setup", "fraglimit", c.FragLimit);
  ini.WriteInteger("Setup", "timelimit", c.TimeLimit);
  ini.WriteBool("Setup", "viewall", c.ViewAll);
  ini.WriteString("Setup", "entry", c.Entry);
  ini.UpdateFile();
}

void LoadSetupMemory() { Memory = ReadSetupChoices(SettingsPath(), &FirstStart); }

void RecallSetupChoices() {
  MenuRow = Memory.Row;
  for (int i = 1; i <= MaxSlots; ++i) {
    SlotChoice[i] = Memory.Slots[i];
    SlotColour[i] = Memory.Colours[i];
  }
  for (int i = 1; i <= 10; ++i) WeaponAvailable[i] = Memory.Weapons[i];
  Match.FragLimit = Memory.FragLimit;
  Match.TimeLimit = Memory.TimeLimit;
  ViewAll = Memory.ViewAll;
  ListSelection = 0;
  ListScroll = 0;
  // The lists may not be read yet, so the search by name is left to RecallSetupEntry.
  EntryWaits = !Memory.Entry.empty();
}

void RecallSetupEntry() {
  if (!EntryWaits) return;
  // Cleared before the search, so the name is looked for once per recall: a later call cannot undo
  // the player's own pick, and a name no longer listed leaves nothing selected.
  EntryWaits = false;
  const std::vector<std::string>& list = MenuRow == 0 ? ReplayList : MapList;
  for (size_t i = 1; i < list.size(); ++i) {
    if (DisplayName(list[i]) != Memory.Entry) continue;
    // Selections are list positions plus 50: position 14 is stored as 64, with the list scrolled
    // by 4.
    ListSelection = 50 + static_cast<int32_t>(i);
    // The entry shows among the ten rows of the list.
    ListScroll = std::max(0, static_cast<int32_t>(i) - 10);
    return;
  }
}

void EndFirstStart() {
  // Writes the copy as it was loaded, without taking in the screen's state. WriteMemory clears the
  // flag, so later calls do nothing.
  if (FirstStart) WriteMemory();
}

void KeepSetupChoices() {
  Memory.Row = MenuRow >= 0 && MenuRow <= 6 ? MenuRow : Memory.Row;
  for (int i = 1; i <= MaxSlots; ++i) {
    Memory.Slots[i] = SlotChoice[i];
    Memory.Colours[i] = SlotColour[i];
  }
  for (int i = 1; i <= 10; ++i) Memory.Weapons[i] = WeaponAvailable[i];
  Memory.FragLimit = Match.FragLimit;
  Memory.TimeLimit = Match.TimeLimit;
  Memory.ViewAll = ViewAll;
  const std::vector<std::string>& list = MenuRow == 0 ? ReplayList : MapList;
  // Undoes the 50 added in RecallSetupEntry. With nothing selected this is -50, and the name
  // remembered before stays.
  const int32_t entry = ListSelection - 50;
  if (entry >= 1 && entry < static_cast<int32_t>(list.size())) Memory.Entry = DisplayName(list[static_cast<size_t>(entry)]);
  WriteMemory();
}
