#include "shell/aim_pointer.h"

#include "core/state.h"
#include "platform/app.h"
#include "shell/input.h"
#include "shell/network.h"
#include "shell/pause.h"

namespace {
// This machine's own players are in a running match (not a playback, not over).
bool LocalPlayersInPlay() {
  if (Match.MatchOver) return false;
  if (Mode == MatchMode::Local) return true;
  return OverNetwork() && !NetworkLobby() && !NetworkEnded();
}
}  // namespace

bool PointerHeldInMatch() {
  if (!LocalPlayersInPlay() || MatchStandsStill() || Pause.EndQuestion) return false;
  for (int i = 1; i <= MaxSlots; ++i)
    if (AimedAtPointer(i)) return true;
  return false;
}

void HoldPointerInMatch() { AppHoldPointer(PointerHeldInMatch()); }
