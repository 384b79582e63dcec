#include "shell/local_start.h"

#include "core/replay_files.h"
#include "platform/errors.h"
#include "shell/form.h"
#include "shell/menu_state.h"
#include "world/map_list.h"

int LocalStartCode(const std::string& mode) {
  static const char* const Names[7] = {"dm", "team", "rail", "ctf", "rocket", "points", "heads"};
  for (int i = 0; i < 7; ++i)
    if (mode == Names[i]) return 100 + i;
  return 0;
}

void PrepareLocalStart(const std::string& mode, const std::string& map) {
  const int code = LocalStartCode(mode);
  if (code == 0) throw InOutError("unknown game \"" + mode + "\"");
  SelectedMap = 0;
  if (!map.empty()) {
    ListMaps();
    SelectedMap = FindListedMap(map);
    if (SelectedMap == 0) throw InOutError("there is no map \"" + map + "\" in the folder \"maps\"");
  }
  SlotChoice[1] = 1;
  // As the set-up screen colours them: DeathMatch and Rocket Arena by slot, the rest by team.
  for (int i = 1; i <= MaxSlots; ++i) SlotColour[i] = code == 100 || code == 104 ? i : (i % 2 == 1 ? 2 : 1);
  Form1->FirstAction = code;
}
