#pragma once
// "Save Replay": the finished recording kept under the player's name.
#include <string>

struct SaveOutcome {
  bool Saved = false;
  std::string Problem;   // why nothing was saved, in the player's words; empty when saved
  std::string FreeName;  // the name was taken: the next one that is free ("Duel_2")
};

// Closes the recording and copies "replays/last.kvr" to "replays/NAME.kvr". A kept replay is
// never replaced: a name that exists is refused and the next free name offered; a name that
// would leave the folder, or a copy that fails, is refused with the reason. A refused name
// leaves the recording open.
SaveOutcome TrySaveReplay(const std::string& name);
// The first of NAME_2, NAME_3, ... with no replay of that name, kept as short as a name box
// takes ("" when the name cannot be kept at all).
std::string NextFreeReplayName(const std::string& name);
// TrySaveReplay, saying only whether it saved.
bool SaveReplay(const std::string& name);
// The same with the name the end-of-match field holds.
SaveOutcome SaveReplay();
