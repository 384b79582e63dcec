#pragma once
// "Save Replay": the finished recording kept under the player's name.
#include <string>

// Closes the recording and copies "replays/last.kvr" to "replays/NAME.kvr". Returns false,
// silently, when there is no name, the name would leave the folder, or a file of that name
// exists: a kept replay is never replaced. A copy that fails (a full disk, the recording gone)
// throws InOutError saying why, and leaves no "NAME.kvr" behind.
bool SaveReplay(const std::string& name);
// The same with the name the end-of-match field holds.
bool SaveReplay();
