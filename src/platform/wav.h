#pragma once
// RIFF WAVE files of 16-bit PCM, the form sound editors exchange.
#include <string>
#include <vector>

#include "platform/sound.h"

// Reads mono or stereo 16-bit PCM at any rate; stereo is mixed down to mono.
// Throws InOutError naming the file when it is anything else.
Wave ReadWav(const std::string& path, const std::string& soundName);
void WriteWav(const std::string& path, const Wave& wave);
// Interleaved stereo floats (-1..1) as 16-bit PCM: what the mixer played, for measuring.
void WriteStereoWav(const std::string& path, int rate, const std::vector<float>& interleaved);
