/*
 * Moves a match's settings between the replay header and the live Match and Slots state. Playback
 * leaves its file just past the header, where the map is read next; recording writes the header
 * first for the same reason.
 */
#include "replay/match_setup.h"

#include "core/fighters.h"
#include "core/state.h"
#include "replay/files.h"
#include "replay/header.h"

void OpenPlayback() {
  PlaybackFile.Close();
  const std::string path = ReplayEntryPath(ReplayList.at(static_cast<size_t>(SelectedReplay)));
  PlaybackFile.OpenRead(path);
  // The names of the match, where they travelled with it; a replay without them keeps today's.
  ReadReplayNames(path);
  // A header that is refused throws here, before the game type, slots or counts below are changed.
  ReplayHeader h = ReadReplayHeader(PlaybackFile);
  Match.GameType = h.GameType;
  for (int i = 0; i < 10; ++i) {
    // Header arrays count from 0 and slots from 1, so Team[0] belongs to Slots[1] and Team[9] to
    // Slots[10].
    Slots[i + 1].Team = h.Team[i];
    Slots[i + 1].Skill = h.Skill[i];
    Slots[i + 1].Colour = h.Colour[i];
    Match.ArenaWeapons[i] = h.ArenaWeapons[i];
  }
  Match.HumanCount = h.Humans;
  Match.ComputerCount = h.Computers;
}

void OpenRecording(uint8_t humans, uint8_t computers) {
  RecordFile.Close();
  RecordFile.CreateReplacing(ReplayPath(LastReplayName));
  ReplayHeader h;
  h.Humans = humans;
  h.Computers = computers;
  h.GameType = static_cast<uint8_t>(Match.GameType);
  for (int i = 0; i < 10; ++i) {
    h.Team[i] = Slots[i + 1].Team;
    h.Skill[i] = static_cast<uint8_t>(Slots[i + 1].Skill);
    h.Colour[i] = static_cast<uint8_t>(Slots[i + 1].Colour);
    h.ArenaWeapons[i] = Match.ArenaWeapons[i];
  }
  WriteReplayHeader(RecordFile, h);
}

void KeepRecording() {
  if (RecordFile.IsOpen() && RecordFile.Uncommitted()) RecordFile.Commit();
}
