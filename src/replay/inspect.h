#pragma once
// A replay file taken apart without playing it: header, embedded map, frame count.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "replay/header.h"
#include "world/map_format.h"

struct ReplayInfo {
  ReplayHeader Header;
  MapFile Map;
  size_t MapBytes = 0;
  int FrameBytes = 0;    // one frame record for the header's slots
  int64_t Frames = 0;    // whole frame records after the map
  size_t TailBytes = 0;  // bytes of a last record cut short
  // The frames of the match itself: an older build recorded on through the end screen.
  int64_t OwnFrames = 0;
};

// Throws InOutError naming the file when it cannot be a replay: shorter than its header,
// counts above ten, or a map cut short.
ReplayInfo InspectReplay(const std::vector<uint8_t>& bytes, const std::string& name);
inline constexpr int32_t FramesPerSecond = 33;  // 1980 frames a minute
// The frames of a match as "m:ss".
std::string MatchTime(int64_t frames);

// The same read from a file's header and map only, its frames counted from its size: quick
// enough for a list of many replays. Throws InOutError naming the file.
ReplayInfo InspectReplayFile(const std::string& path);
// The game's name of a game type ("DeathMatch", "Capture the flag", ...).
const char* GameTypeName(int type);

// The set-up screen's two lines for a replay: map and game, then length, fighters and the date
// it was written ("Foundry  DeathMatch\n3:01  8 fighters  2025-03-01 20:15"). A file that is no
// replay says so in their place.
std::string ReplayListLine(const ReplayInfo& info, std::time_t written);
std::string ReplayListLine(const std::string& path);

// The text of `fragfield-replay info`.
std::string DescribeReplay(const ReplayInfo& info);
