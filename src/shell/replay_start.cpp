/*
 * Finds the replay a name means, makes it the selected entry of ReplayList and leaves
 * MenuPlayReplay in Form1's FirstAction for a later tick to act on. Form1 must therefore exist
 * first.
 */
#include "shell/replay_start.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "replay/files.h"
#include "shell/form.h"

int SelectReplayEntry(const std::string& name) {
  for (size_t i = 0; i < ReplayList.size(); ++i)
    if (ReplayList[i] == name) return SelectedReplay = static_cast<int>(i);
  ReplayList.push_back(name);
  return SelectedReplay = static_cast<int>(ReplayList.size()) - 1;
}

void PrepareReplayStart(const std::string& name) {
  // A file of the player's own, named by its path.
  if (name.find('/') != std::string::npos) {
    if (!FileExists(name)) throw InOutError("there is no replay file \"" + name + "\"");
    SelectReplayEntry(name);
    Form1->FirstAction = MenuPlayReplay;
    return;
  }
  std::string file = name;
  // The exact name wins: "duel" becomes "duel.kvr" only if no file "duel" is there.
  if (!FileExists(ReplayPath(file)) && FileExists(ReplayPath(name + ".kvr"))) file = name + ".kvr";
  if (!FileExists(ReplayPath(file)))
    throw InOutError("there is no replay \"" + name + "\" in the folder \"" + ReplayFolder + "\"");
  SelectReplayEntry(file);
  Form1->FirstAction = MenuPlayReplay;
}
