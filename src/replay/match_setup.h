#pragma once
// The replay header to and from the match's set-up: a match start opens the file it plays or
// records.
#include <cstdint>

// Opens the selected replay and takes the game type, the counts, each slot's team, skill and
// colour and the arena weapons from its header. Throws InOutError naming the file.
void OpenPlayback();
// Creates "replays/last.kvr" and writes the header of the match that starts. Throws InOutError.
void OpenRecording(uint8_t humans, uint8_t computers);
