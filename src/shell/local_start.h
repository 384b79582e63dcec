#pragma once
// A local match started from the command line, set up as the set-up screen would.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Menu action code MenuStartFirst..MenuStartLast of a game name ("dm", "team", ...), NoLocalStart
// for an unknown name.
inline constexpr int NoLocalStart = 0;
int LocalStartCode(const std::string& mode);
// Lists the maps, selects `map` (a display name; empty: no map), fills the slot choices and
// colours and makes the first tick start the match. An unknown map throws InOutError.
void PrepareLocalStart(const std::string& mode, const std::string& map);
// The set-up screen's player row for that match: slot 1 the first local player, slot 2 the
// second when there are two, then `computers` computer players of level `skill` (1..5).
// Throws InOutError when more than ten fighters are asked for.
void PlaceLocalPlayers(int humans, int computers, int skill);
// Gives the computer players their own levels, in slot order (--skills); throws InOutError for a
// level outside 1..5 or more levels than computer players.
void SetComputerLevels(const std::vector<int>& levels);
// --seed: the computer players' choices and the spawn requests of every local match draw from
// this stream, so one command line plays one match; unset, they draw from the clock.
extern std::optional<uint64_t> LocalInputSeed;
