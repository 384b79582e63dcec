#pragma once
// Where the game's files live. A copy whose folder holds its data and can be written keeps
// everything beside itself (the run folder, an unpacked copy); an installed game reads its data
// from the shared folder and writes to the player's own folders (XDG_CONFIG_HOME and friends).
#include <functional>
#include <string>

struct GameFolders {
  // Every folder ends in a slash; an empty one is the current folder.
  std::string Data;      // maps/, sound/, gfx/, the shipped replays/ and starting settings
  std::string Settings;  // kvsetup.ini
  std::string Replays;   // last.kvr, kept matches, the archive
  std::string UserMaps;  // the player's own maps, listed with the shipped ones; empty beside
  std::string State;     // the network token
  bool Beside = true;
  std::string Cache;  // results kept between runs to start faster (platform/kept_results.h)
};

// The current folder's layout until the launcher looks for the real one.
extern GameFolders Folders;

// `program` is the running program's folder, `dataFromProgram` the shared data folder as seen
// from it when installed, `env` reads an environment variable (null when unset).
GameFolders FindGameFolders(const std::string& program, const std::string& dataFromProgram,
                            const std::function<const char*(const char*)>& env);
// Makes the folders the game writes to; one that cannot be made is said when it is used.
void MakeWritableFolders(const GameFolders& f);
// The running program's folders, as the game finds them.
GameFolders ProgramGameFolders();
// The running program's folders into Folders, the folders it writes to made, the kept results
// put in the cache folder, and the data folder made the current one (maps/, sound/ and gfx/
// are read from there).
void EnterGameFolders();
