/*
 * Turns command-line choices into the globals that a match start reads: the selected map, the slot
 * choices and colours, and the form's first action. The slots wait there until StartLocalMatch
 * turns them into player counts, skills and teams. SetComputerLevels changes only slots that
 * already hold a computer player, so PlaceLocalPlayers has to run before it.
 */
#include "shell/local_start.h"

#include <string>

#include "core/vocabulary.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/form.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "world/map_list.h"

int LocalStartCode(const std::string& mode) {
  // The inverse of GameTypeOfAction: a game with MenuRow 3 gets MenuStartFirst + 2. Rows without a
  // positive MenuRow cannot be started by name.
  for (const GameTypeRow& row : GameTypes)
    if (row.MenuRow > 0 && mode == row.ShortName) return MenuStartFirst + row.MenuRow - 1;
  return NoLocalStart;
}

void PrepareLocalStart(const std::string& mode, const std::string& map) {
  const int code = LocalStartCode(mode);
  if (code == NoLocalStart) throw InOutError("unknown game \"" + mode + "\"");
  SelectedMap = 0;
  if (map.find('/') != std::string::npos) {
    // A map of the player's own folder, by its path.
    if (!FileExists(map)) throw InOutError("there is no map file \"" + map + "\"");
    ListMaps();
    MapList.push_back(map);
    SelectedMap = static_cast<int>(MapList.size()) - 1;
  } else if (!map.empty()) {
    ListMaps();
    SelectedMap = FindListedMap(map);
    if (SelectedMap == 0) throw InOutError("there is no map \"" + map + "\" in the folder \"maps\"");
  }
  SlotChoice[1] = 1;
  // As the set-up screen colours them: by slot where there are no teams, the rest by team.
  const bool bySlot = IsFreeForAll(GameTypeOfAction(code));
  // In a team game slots 1, 3, 5 get colour 2 and slots 2, 4, 6 colour 1; StartLocalMatch takes
  // this value as the team.
  for (int i = 1; i <= MaxSlots; ++i) SlotColour[i] = bySlot ? i : (i % 2 == 1 ? 2 : 1);
  Form1->FirstAction = code;
}

void PlaceLocalPlayers(int humans, int computers, int skill) {
  if (humans < 0 || humans > 2 || computers < 0 || humans + computers > MaxSlots)
    throw InOutError("a match holds at most " + std::to_string(MaxSlots) + " fighters: " + std::to_string(humans) +
                     " local and " + std::to_string(computers) + " computer players are too many");
  if (skill < 1 || skill > 5) throw InOutError("computer players have skill 1 to 5, not " + std::to_string(skill));
  // One human and two computer players of skill 3 leave slot 1 at 1, slots 2 and 3 at 5 and the
  // rest empty.
  for (int i = 1; i <= MaxSlots; ++i) SlotChoice[i] = 0;
  if (humans >= 1) SlotChoice[1] = 1;
  if (humans == 2) SlotChoice[2] = 2;
  // The set-up screen's choices 3..7 are the computer players of levels 1..5.
  for (int i = humans + 1; i <= humans + computers; ++i) SlotChoice[i] = skill + 2;
}

std::optional<uint64_t> LocalInputSeed;

void SetComputerLevels(const std::vector<int>& levels) {
  size_t k = 0;
  // k moves on only at a computer player: with a human in slot 1, levels 2 and 5 give slots 2 and
  // 3 the choices 4 and 7. Computer players past the end of the list keep their level.
  for (int i = 1; i <= MaxSlots && k < levels.size(); ++i) {
    if (SlotChoice[i] <= 2) continue;
    if (levels[k] < 1 || levels[k] > 5) throw InOutError("computer players have skill 1 to 5, not " + std::to_string(levels[k]));
    SlotChoice[i] = levels[k++] + 2;
  }
  if (k < levels.size())
    throw InOutError(std::to_string(levels.size()) + " levels are given for " + std::to_string(k) + " computer players");
}
