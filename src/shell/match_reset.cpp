#include "shell/match_reset.h"

#include "actors/slots.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/errors.h"
#include "replay/archive.h"
#include "replay/frames.h"
#include "replay/files.h"
#include "replay/match_setup.h"
#include "replay/sim_state.h"
#include "rules/flags.h"
#include "rules/map_objects.h"
#include "shell/input.h"
#include "world/background.h"
#include "world/doors.h"
#include "world/map_list.h"

namespace {
// Old markers go and nobody presses anything.
void ClearMarkersAndInputs() {
  for (PlayerSlot& s : Slots)
    for (auto& m : s.MarkerTrail) m[0] = -100, m[1] = 0;
  for (int i = 1; i <= MaxSlots; ++i) {
    ReleaseInput(FighterInputs[i]);
    Slots[i].Aim = 45;
  }
  ForgetPointerAims();
}
}  // namespace

void ResetMatch(uint8_t humans, uint8_t computers) {
  // 1. Per-match objects. A replay must start from the same state whatever ran before it (the
  // front-end replay, another match), so the pools, heads and power-ups empty whole: blasts and
  // sparks under way stop and the pools count from empty.
  EmptyMatchRecords();
  Match.TeamScore[1] = Match.TeamScore[2] = 0;
  // 2. Names of the local players; those a replay brought go.
  GiveBackReplayNames();
  for (int i = 1; i <= Match.HumanCount && i <= 2; ++i) PlayerNames[i] = LocalNames[i];
  // 3. Every slot back to its match start.
  ResetSlotsForMatch();
  // 4. Both flags home; the clock; doors and buttons.
  ClearFlagCarriers();
  Match.FrameCounter = 0;
  ClearDoorsAndButtons();
  // 5. Markers and buttons.
  ClearMarkersAndInputs();
  // 6.
  Match.HumanCount = humans;
  Match.ComputerCount = computers;
  // A file left open by an earlier start is finished before another opens.
  CloseReplayFiles();
  ResetReplayProgress();
  // 7. Playback takes the set-up from the file.
  if (PlayingBack()) OpenPlayback();
  // 8.
  for (int i = 1; i <= MaxSlots; ++i) {
    PlayerSlot& s = Slots[i];
    s.Alive = false;
    s.Health = 0;
    s.Aim = 45;
    s.Frags = 0;
    Match.SlotKind[i] = SlotEmpty;
    for (bool& w : s.HasWeapon) w = false;
    s.HasWeapon[BoltPistol] = true;
  }
  // 9.
  for (int i = 1; i <= MaxSlots; ++i) {
    if (i <= Match.HumanCount) Match.SlotKind[i] = SlotHuman;
    else if (i <= Match.HumanCount + Match.ComputerCount) Match.SlotKind[i] = SlotComputer;
  }
  // 10.
  if (!PlayingBack())
    for (int i = 0; i < 10; ++i) Match.ArenaWeapons[i] = WeaponAvailable[i + 1] ? 1 : 0;
  // 11.
  if (Recording()) {
    OpenRecording(humans, computers);
    ArchiveBegins(SelectedMap >= 1 && SelectedMap < static_cast<int>(MapList.size())
                      ? DisplayName(MapList[static_cast<size_t>(SelectedMap)])
                      : "",
                  Match.GameType);
  }
}

void BuildArena() { TakeMapObjects(BuildBackground()); }
