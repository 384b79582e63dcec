/*
 * Turns replay names into paths, finishes the recording and carries the fighters' names in a side
 * file. RecordingFile::Close commits the frames, then writes the names. For playback,
 * ReadReplayNames lends the stored names to PlayerNames and GiveBackReplayNames undoes it, linked
 * by NamesBefore and NamesLent.
 */
#include "replay/files.h"

#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/surface.h"
#include "replay/frames.h"

RecordingFile RecordFile;
ByteFile PlaybackFile;
std::vector<std::string> ReplayList{""};
int SelectedReplay = 0;

std::string ReplayPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..")
    throw InOutError("\"" + name + "\" is not a replay name");
  const std::string own = Folders.Replays + name;
  // The demo and any other replay the game ships stay in its read-only data.
  const std::string shipped = Folders.Data + ReplayFolder + "/" + name;
  // The player's own file hides a shipped one of the same name; when neither exists the own path
  // is returned, so a new file lands there.
  return shipped != own && !FileExists(own) && FileExists(shipped) ? shipped : own;
}

std::string ReplayEntryPath(const std::string& entry) { return !entry.empty() && entry[0] == '/' ? entry : ReplayPath(entry); }

void RecordingFile::Close() {
  // A network match's recording is in its place from its start.
  const bool names = IsOpen() && Replay.Frames > 0;
  if (IsOpen() && Uncommitted() && Replay.Frames > 0) {
    // Frames still waiting must go out before Commit puts the file in place, or the replay would
    // lack its end.
    WriteWaitingFrames();
    Commit();
  }
  ByteFile::Close();
  if (names) {
    try {
      WriteReplayNames(ReplayPath(LastReplayName));
    } catch (const InOutError&) {
      // The replay is kept; it only goes without its names.
    }
  }
}

std::string NamesPath(const std::string& replayPath) { return replayPath + ".names"; }

namespace {
// The names a playback's file lent the slots, and what they held before.
std::string NamesBefore[MaxSlots + 1];
bool NamesLent[MaxSlots + 1] = {};
}  // namespace

void WriteReplayNames(const std::string& replayPath) {
  std::string text;
  // An empty slot still gets its newline, since the reader takes the line number as the slot
  // number.
  for (int i = 1; i <= MaxSlots; ++i) text += (Match.SlotKind[i] == SlotEmpty ? "" : Cp1251ToUtf8(PlayerNames[i])) + "\n";
  WriteAllBytes(NamesPath(replayPath), std::vector<uint8_t>(text.begin(), text.end()));
}

bool ReadReplayNames(const std::string& replayPath) {
  if (!FileExists(NamesPath(replayPath))) return false;
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadAllBytes(NamesPath(replayPath));
  } catch (const InOutError&) {
    return false;
  }
  std::string names[MaxSlots + 1];
  size_t line = 1;
  // Control bytes are dropped and a line keeps 64 bytes at most. "Ann\r\n\nBob" names slot 1 Ann
  // and slot 3 Bob and leaves slot 2 alone.
  for (uint8_t b : bytes) {
    if (b == '\n') {
      if (++line > MaxSlots) break;
    } else if (b >= 32 && b != 127 && b != '\r' && names[line].size() < 64) {
      names[line] += static_cast<char>(b);
    }
  }
  for (int i = 1; i <= MaxSlots; ++i) {
    if (names[i].empty()) continue;
    // Saved only on the first loan: a second read without giving back would otherwise store a lent
    // name as the slot's own.
    if (!NamesLent[i]) NamesBefore[i] = PlayerNames[i];
    NamesLent[i] = true;
    PlayerNames[i] = Utf8ToCp1251(names[i]);
  }
  return true;
}

void GiveBackReplayNames() {
  for (int i = 1; i <= MaxSlots; ++i)
    if (NamesLent[i]) PlayerNames[i] = NamesBefore[i], NamesLent[i] = false;
}

void CopyReplayNames(const std::string& fromReplay, const std::string& toReplay) {
  try {
    if (FileExists(NamesPath(fromReplay))) WriteAllBytes(NamesPath(toReplay), ReadAllBytes(NamesPath(fromReplay)));
  } catch (const InOutError&) {
  }
}
