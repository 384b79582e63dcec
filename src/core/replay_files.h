#pragma once
// The two open replay files: the recording ("replays/last.kvr") and the playback of the selected
// replay. Opened by a match start, written or read by the map loader and the replay step.
#include <string>
#include <vector>

#include "platform/files.h"

extern ByteFile RecordFile;
extern ByteFile PlaybackFile;

// Entry 0 is "last.kvr"; the front end lets the player pick another.
extern std::vector<std::string> ReplayList;
extern int SelectedReplay;
// Entry 0 is empty (no map); the map list fills the rest.
extern std::vector<std::string> MapList;
extern int SelectedMap;

inline constexpr const char* ReplayFolder = "replays";
inline constexpr const char* LastReplayName = "last.kvr";
// Shipped with the game: computer players fighting, shown until the player records a match.
inline constexpr const char* DemoReplayName = "demo.kvr";
