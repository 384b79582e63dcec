#pragma once
// The archive of matches: every match recorded in a window is also kept in "replays" under a
// name of its date, time, map and game ("2025-03-01_20-15-07_foundry_dm.kvr"), the newest
// KeepReplays of them. The archive lists what it wrote in "replays/archive.txt", oldest first,
// and prunes only names of that list: a replay saved under a name of the player's own, or any
// other file, is never touched.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// "keepreplays" in kvsetup.ini; 0 keeps none.
inline constexpr int32_t DefaultKeepReplays = 20;
extern int32_t KeepReplays;
// Matches are archived only where somebody plays them: not headless unless --keep asks.
extern bool ArchiveMatches;

inline constexpr const char* ArchiveListName = "archive.txt";

// The file name of a match started at `when` on `map` (a display name) in `gameType`.
std::string ArchiveName(const std::tm& when, const std::string& map, int32_t gameType);
// The short game names of the archive's file names and the command line ("dm", "ctf", ...).
const char* GameShortName(int32_t gameType);

// A recording starts: remembers its map, game and start time for the archive.
void ArchiveBegins(const std::string& map, int32_t gameType);
// The recording is finished (its file closed): copies it into the archive and prunes. A folder
// that cannot be written is said once; the game goes on.
void ArchiveFinished();
// Keeps `bytes` in the archive under the name of a match started at `when` and lists it, then
// prunes; returns the name kept ("" when it could not be, said once).
std::string ArchiveRecording(const std::vector<uint8_t>& bytes, std::time_t when, const std::string& map, int32_t gameType);
// Finishes both replay files (a write that fails throws InOutError), then archives the
// recording.
void CloseReplayFiles();
// At start-up: a recording a game left behind when it was killed is kept, its whole frames, in
// the archive (and listed there); other files a dead game left half-written go. Returns the
// names kept.
std::vector<std::string> RecoverLeftRecordings();
// Deletes the oldest archived files until `keep` are left; returns the names deleted.
std::vector<std::string> PruneArchive(int32_t keep);
