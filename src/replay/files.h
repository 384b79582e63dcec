#pragma once
// The replay files: the recording ("replays/last.kvr") and the playback of the selected replay,
// the list the front end picks from, and the rule that names a replay's path.
#include <string>
#include <vector>

#include "platform/files.h"

// The recording is written beside "replays/last.kvr" under the game's own name and put in its
// place when it is closed with at least one frame: a match closed before its first frame leaves
// the last replay as it was, and of two games in one folder the last to finish owns it.
class RecordingFile : public ByteFile {
 public:
  void Close();
};
extern RecordingFile RecordFile;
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

// Where an entry of ReplayList is: ReplayPath of its name, or the path the command line gave.
std::string ReplayEntryPath(const std::string& entry);

// The fighters' names travel beside a replay, in "NAME.kvr.names": one line of UTF-8 per slot
// 1..10, empty for a slot not in play. The replay file itself stays as every reader reads it.
std::string NamesPath(const std::string& replayPath);
// Writes the names of the slots in play beside `replayPath`. Throws InOutError.
void WriteReplayNames(const std::string& replayPath);
// The names beside `replayPath` become the slots' names; false (and no name changed) when there
// is no such file or it cannot be read.
bool ReadReplayNames(const std::string& replayPath);
// The slots get back the names they had before ReadReplayNames: a match start's first step.
void GiveBackReplayNames();
// Copies the names beside one replay to beside another, if there are any; a failure only leaves
// the copy without its names.
void CopyReplayNames(const std::string& fromReplay, const std::string& toReplay);
