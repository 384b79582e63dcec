#pragma once
// Replay viewing started from the command line.
#include <string>

// Selects replays/NAME (or NAME.kvr), or the file at a path (a name holding a slash), and makes
// the first tick play it in place of the front end. A name that is not there throws InOutError.
void PrepareReplayStart(const std::string& name);
// The entry of ReplayList holding `name`, added at the end when the list lacks it.
int SelectReplayEntry(const std::string& name);
