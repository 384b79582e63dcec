#pragma once
#include <cstdint>
#include <string>

// Puts every per-match record back to its start, fixes the slot kinds and opens the replay file
// (recording: header written; playback: header read).
void ResetMatch(uint8_t humans, uint8_t computers);

// "replays/NAME" for a bare file name; names that would leave the folder are refused.
std::string ReplayPath(const std::string& name);
