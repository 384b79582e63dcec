#pragma once
// The game's music, rendered from our own scores (music_scores.cpp) into mono samples at
// synth::Rate. Each track is one loop: its last sample runs straight on into its first.
#include <cstdint>
#include <string_view>
#include <vector>

bool IsMusicTrack(std::string_view name);
// The whole loop of a track; empty for a name that is not one.
std::vector<int16_t> RenderMusic(std::string_view name);
