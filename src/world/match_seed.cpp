/*
 * Folds the match settings, every grid cell with its translucent mark, and the door and button
 * records into one hash. It only reads shared state, so the settings and map must be in place
 * before the call.
 */
#include "world/match_seed.h"

#include "core/hash.h"
#include "core/state.h"
#include "world/doors.h"
#include "world/grid.h"

uint64_t MatchSeed() {
  StateHash h;
  h.Add(Match.GameType);
  h.Add(Match.HumanCount);
  h.Add(Match.ComputerCount);
  h.Add(Match.ArenaWeapons);
  for (int x = 0; x < MapColumns; ++x)
    for (int y = 0; y < MapRows; ++y) {
      h.Add(MapGrid(x, y));
      h.Add(TranslucentMark[y][x]);
    }
  h.Add(Doors.DoorCount);
  // Records start at 1, and the second bound keeps a larger count inside the table.
  for (int i = 1; i <= Doors.DoorCount && i <= MaxDoors; ++i) {
    const DoorRecord& d = Doors.DoorList[i];
    h.Add(d.X), h.Add(d.Y), h.Add(d.Length), h.Add(d.Wait), h.Add(d.OpensOnApproach), h.Add(d.ClosesByItself);
  }
  h.Add(Doors.ButtonCount);
  for (int i = 1; i <= Doors.ButtonCount && i <= MaxButtons; ++i) {
    const ButtonRecord& b = Doors.ButtonList[i];
    h.Add(b.X), h.Add(b.Y), h.Add(b.Kind), h.Add(b.Door), h.Add(b.CanOpen), h.Add(b.CanClose);
  }
  return h.Value;
}
