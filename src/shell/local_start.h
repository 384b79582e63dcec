#pragma once
// A local match started from the command line, set up as the set-up screen would.
#include <string>

// Menu action code 100..106 of a game name ("dm", "team", ...), 0 for an unknown name.
int LocalStartCode(const std::string& mode);
// Lists the maps, selects `map` (a display name; empty: no map), fills the slot choices and
// colours and makes the first tick start the match. An unknown map throws InOutError.
void PrepareLocalStart(const std::string& mode, const std::string& map);
