#pragma once
// The replay files: the recording ("replays/last.kvr") and the playback of the selected replay,
// the list the front end picks from, and the rule that names a replay's path.
#include <string>
#include <vector>

#include "platform/files.h"

extern ByteFile RecordFile;
extern ByteFile PlaybackFile;

// Entry 0 is "last.kvr"; the front end lets the player pick another.
extern std::vector<std::string> ReplayList;
extern int SelectedReplay;

inline constexpr const char* ReplayFolder = "replays";
inline constexpr const char* LastReplayName = "last.kvr";
// Shipped with the game: computer players fighting, shown until the player records a match.
inline constexpr const char* DemoReplayName = "demo.kvr";

// "replays/NAME" for a bare file name; names that would leave the folder are refused
// (InOutError).
std::string ReplayPath(const std::string& name);
