/*
 * Holds the replay files and the front end's replay and map choices.
 */
#include "core/replay_files.h"

ByteFile RecordFile;
ByteFile PlaybackFile;
// One blank entry makes the initial selection, 0, a valid index.
std::vector<std::string> ReplayList{""};
int SelectedReplay = 0;
std::vector<std::string> MapList{""};
int SelectedMap = 0;
