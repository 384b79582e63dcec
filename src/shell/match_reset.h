#pragma once
#include <cstdint>

// Puts every per-match record back to its start, fixes the slot kinds and opens the replay file
// (recording: header written; playback: header read).
void ResetMatch(uint8_t humans, uint8_t computers);
// The loaded map drawn into the background (world/background.h) and its objects handed to
// their owners: the world keeps its own, the rules take the flag bases and control points.
void BuildArena();
