#pragma once
// The replay header to and from the match's set-up: a match start opens the file it plays or
// records.
#include <cstdint>

// Opens the selected replay and takes the game type, the counts, each slot's team, skill and
// colour and the arena weapons from its header. Throws InOutError naming the file.
void OpenPlayback();
// Starts the recording of the match that starts with its header, beside "replays/last.kvr",
// which stays as it was until the recording closes with a frame (or KeepRecording). Throws
// InOutError.
void OpenRecording(uint8_t humans, uint8_t computers);
// A network match records into "replays/last.kvr" itself from its start: a machine out of step
// is sent it. Throws InOutError.
void KeepRecording();
