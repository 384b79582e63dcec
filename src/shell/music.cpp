/*
 * Picks the music from a count of the matches entered.
 */
#include "shell/music.h"

#include "assets/sound_names.h"
#include "core/components.h"
#include "core/state.h"

namespace {
bool WasFrontEnd = true;
int MatchesPlayed = 0;
}  // namespace

void UpdateMusic() {
  const bool frontEnd = InFrontEnd();
  if (WasFrontEnd && !frontEnd) ++MatchesPlayed;
  WasFrontEnd = frontEnd;
  const int tracks = MusicNameCount - 1;
  // The first match gives 1 + 0 = 1; after the last track comes entry 1 again.
  DXWaveList1.PlayMusic(frontEnd ? MusicNames[0] : MusicNames[1 + (MatchesPlayed - 1) % tracks]);
}
