#include "core/controls.h"
#include "core/vocabulary.h"
#include "replay/frames.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "actors/control_step.h"
#include "core/fighters.h"
#include "core/fighter_input.h"
#include "core/mathx.h"
#include "platform/errors.h"
#include "replay/files.h"
#include "rules/score_panel.h"

ReplayProgress Replay = {};

int SlotRecordSize(int32_t kind) { return kind == SlotEmpty ? 0 : kind == SlotComputer ? 6 : 5; }

int FrameRecordSize(const int32_t (&kinds)[MaxSlots + 1]) {
  int n = 0;
  for (int i = 1; i <= MaxSlots; ++i) n += SlotRecordSize(kinds[i]);
  return n;
}

void KindsFromCounts(int humans, int computers, int32_t (&kinds)[MaxSlots + 1]) {
  for (int i = 0; i <= MaxSlots; ++i)
    kinds[i] = i == 0 ? SlotEmpty : i <= humans ? SlotHuman : i <= humans + computers ? SlotComputer : SlotEmpty;
}

uint8_t PositionByte(double v) {
  if (!(v >= 0)) return 0;
  const double r = std::nearbyint(v / 5);
  // Only the low byte is kept; a coordinate beyond any arena must not overflow the conversion.
  return r < 9.0e18 ? static_cast<uint8_t>(static_cast<uint64_t>(r) & 255) : 0;
}

size_t EncodeSlotFrame(const SlotFrame& f, int32_t kind, uint8_t* out) {
  size_t n = 0;
  out[n++] = f.Control;
  out[n++] = f.Aim;
  if (kind == SlotComputer) out[n++] = f.BotAction;
  out[n++] = f.SpawnRequest;
  out[n++] = f.PosX;
  out[n++] = f.PosY;
  return n;
}

size_t DecodeSlotFrame(const uint8_t* in, int32_t kind, SlotFrame& f) {
  size_t n = 0;
  f.Control = ControlFromFile(in[n++]);
  f.Aim = in[n++];
  f.BotAction = kind == SlotComputer ? in[n++] : uint8_t{ActionNone};
  f.SpawnRequest = in[n++];
  f.PosX = in[n++];
  f.PosY = in[n++];
  return n;
}

void ResetReplayProgress() { Replay = ReplayProgress{}; }

void LoseRecording(const std::string& problem) {
  // Said once; the match goes on without its recording rather than failing every frame.
  if (Replay.RecordingLost) return;
  Replay.RecordingLost = true;
  try {
    RecordFile.Close();
  } catch (const InOutError&) {
  }
  ShowErrorMessage(problem + "; this match plays on unrecorded");
}

namespace {
SlotFrame FrameOfSlot(int i) {
  const PlayerSlot& s = Slots[i];
  SlotFrame f;
  const FighterInput& in = FighterInputs[i];
  f.Control = PackControls(in.Buttons);
  f.Aim = static_cast<uint8_t>(s.Aim);
  f.BotAction = static_cast<uint8_t>(in.Action);
  f.SpawnRequest = static_cast<uint8_t>(in.SpawnRequest);
  f.PosX = PositionByte(s.X);
  f.PosY = PositionByte(s.Y);
  return f;
}

// Frames not yet known to be on the disk (waiting for the next write, or refused by the disk
// and written again at the next frame), and where the last whole frame on the disk ends.
std::vector<uint8_t> Unwritten;
int64_t WrittenEnd = -1;
constexpr int FramesPerWrite = 32;
int FramesWaiting = 0;
bool WriteProblemSaid = false;

void MakeRecord(RecordedFrame& r) {
  r.Made = false;
  // The recording ends with its match: the end screen is nobody's match.
  if (Match.MatchOver) return;
  r.Size = 0;
  for (int i = 1; i <= MaxSlots; ++i)
    if (Match.SlotKind[i] != SlotEmpty) r.Size += EncodeSlotFrame(FrameOfSlot(i), Match.SlotKind[i], r.Bytes + r.Size);
  r.Made = true;
}

// The match goes on with nobody pressing anything and the score panel held open.
void EndOfPlayback() {
  ReleaseAllInputs();
  HoldScorePanelOpen();
}

// The playback found where its match ends: the rest of the frame and every frame after it run
// as the recording's did once its match was over, whatever limits the set-up holds.
void RecordedMatchIsOver() {
  Match.MatchOver = true;
  HoldScorePanelOpen();
}

int64_t OverFrame = 0;

// The frame that meets the end lies past the recording: every fighter keeps the aim the last
// frame gave it, not one this machine's computer players would turn to, so it is the same
// frame at every playback.
void KeepLastAims(const PlayedFrame& p) {
  if (!p.HasLast) return;
  size_t at = 0;
  for (int i = 1; i <= MaxSlots; ++i) {
    if (Match.SlotKind[i] == SlotEmpty) continue;
    SlotFrame f;
    at += DecodeSlotFrame(p.Last + at, Match.SlotKind[i], f);
    FighterInputs[i].Aim = f.Aim;
    TakeAim(i);
  }
}

// A cut file is said once a run: the menu's replay meets its end again at every round.
void SayCut(const std::string& name, size_t got) {
  static std::string said;
  if (said == name) return;
  said = name;
  ShowErrorMessage("\"" + name + "\" is cut short: its last frame holds only " + std::to_string(got) +
                   " bytes; the replay ends with the frame before it");
}

void ApplyFrame(int i, const SlotFrame& f) {
  FighterInput& in = FighterInputs[i];
  UnpackControls(f.Control, in.Buttons);
  in.Aim = f.Aim;
  TakeAim(i);
  if (Match.SlotKind[i] == SlotComputer) in.Action = f.BotAction;
  in.SpawnRequest = f.SpawnRequest;
  const PlayerSlot& s = Slots[i];
  if (Replay.MismatchFrame == 0) {
    const uint8_t ownX = PositionByte(s.X), ownY = PositionByte(s.Y);
    if (ownX != f.PosX || ownY != f.PosY) {
      Replay.MismatchFrame = Replay.Frames;
      Replay.MismatchSlot = i;
      Replay.RecordedX = f.PosX;
      Replay.RecordedY = f.PosY;
      Replay.OwnX = ownX;
      Replay.OwnY = ownY;
    }
  }
}

void PlayFrame(const PlayedFrame& p) {
  // A match without fighters has no frames to tell apart: nothing to play.
  if (p.NoFighters) Replay.Ended = true, RecordedMatchIsOver();
  if (!p.Read) return EndOfPlayback();
  const size_t need = static_cast<size_t>(FrameRecordSize(Match.SlotKind));
  if (p.Failed) {
    Replay.Ended = true;
    RecordedMatchIsOver();
    return EndOfPlayback();
  }
  // A file cut inside a record ends where its last whole frame ends.
  if (p.Got < need) {
    Replay.Ended = true;
    Replay.CutShort = p.Got > 0;
    if (p.Got > 0) SayCut(PlaybackFile.Name(), p.Got);
    KeepLastAims(p);
    RecordedMatchIsOver();
    return EndOfPlayback();
  }
  ++Replay.Frames;
  size_t at = 0;
  for (int i = 1; i <= MaxSlots; ++i) {
    if (Match.SlotKind[i] == SlotEmpty) continue;
    SlotFrame f;
    at += DecodeSlotFrame(p.Bytes + at, Match.SlotKind[i], f);
    ApplyFrame(i, f);
  }
  // An older recording's end screen: its first frame is the one the match was over in.
  if (Replay.Frames == OverFrame) RecordedMatchIsOver();
}
}  // namespace

void ReadPlayedFrame(PlayedFrame& p) {
  p.Read = p.NoFighters = p.HasLast = false;
  if (!ReplayRunning() || Recording() || Replay.Ended || !PlaybackFile.IsOpen()) return;
  const size_t need = static_cast<size_t>(FrameRecordSize(Match.SlotKind));
  p.NoFighters = need == 0;
  if (p.NoFighters) return;
  p.Read = true;
  p.Failed = false;
  p.Got = 0;
  try {
    // Where the recorded match ends is found from the file once, before its first frame.
    if (Replay.Frames == 0) {
      const int64_t data = PlaybackFile.Position();
      const int64_t frames = (FileSize(PlaybackFile.Name()) - data) / static_cast<int64_t>(need);
      OverFrame = OwnFrames(frames, EndScreenFrames(PlaybackFile, data, frames, Match.SlotKind)) + 1;
    }
    p.Got = PlaybackFile.ReadSome(p.Bytes, need);
    // The frame that meets the end takes its aims from the last record.
    if (p.Got < need && Replay.Frames > 0) {
      const int64_t end = PlaybackFile.Position();
      PlaybackFile.Seek(end - static_cast<int64_t>(p.Got + need));
      PlaybackFile.Read(p.Last, need);
      PlaybackFile.Seek(end);
      p.HasLast = true;
    }
  } catch (const InOutError& e) {
    p.Failed = true;
    ShowErrorMessage(e.what());
  }
}

void ReplayFrameStep(const PlayedFrame& played, RecordedFrame& record) {
  if (Recording()) MakeRecord(record);
  else PlayFrame(played);
}

void WriteRecordedFrame(const RecordedFrame& r) {
  if (!r.Made || !RecordFile.IsOpen()) return;
  if (Replay.Frames == 0) {
    // A new recording: its first frame goes to the disk at once, with the header before it.
    WriteProblemSaid = false;
    Unwritten.clear();
    FramesWaiting = FramesPerWrite - 1;
  }
  // Nothing waits: the file ends with its last whole frame (also one a network repair wrote).
  if (!Replay.RecordingLost && Unwritten.empty()) WrittenEnd = RecordFile.Position();
  Unwritten.insert(Unwritten.end(), r.Bytes, r.Bytes + r.Size);
  ++Replay.Frames;
  try {
    if (Replay.RecordingLost) {
      // A frame that failed may have left part of itself: the frames are written again from
      // the last whole one.
      RecordFile.RewindTo(WrittenEnd);
      RecordFile.Write(Unwritten.data(), Unwritten.size());
    } else {
      RecordFile.Write(r.Bytes, r.Size);
      // The frames reach the disk a second's worth at a time, not one system call a tick; the
      // end of a match, a quit and a stop signal write the rest (WriteWaitingFrames).
      if (++FramesWaiting < FramesPerWrite) return;
    }
    RecordFile.Flush();
  } catch (const InOutError& e) {
    // Said once; the frames wait and are written again at the next frame.
    Replay.RecordingLost = true;
    if (!WriteProblemSaid) ShowErrorMessage(std::string(e.what()) + "; the recording tries again at every frame");
    WriteProblemSaid = true;
    return;
  }
  Replay.RecordingLost = false;
  WrittenEnd = RecordFile.Position();
  Unwritten.clear();
  FramesWaiting = 0;
}

bool EndScreenRecord(const uint8_t* rec, const uint8_t* last, const int32_t (&kinds)[MaxSlots + 1]) {
  if (std::find(std::begin(kinds) + 1, std::end(kinds), SlotComputer) == std::end(kinds)) return false;
  size_t at = 0;
  for (int i = 1; i <= MaxSlots; ++i) {
    if (kinds[i] == SlotEmpty) continue;
    SlotFrame f, l;
    DecodeSlotFrame(rec + at, kinds[i], f);
    at += DecodeSlotFrame(last + at, kinds[i], l);
    if (f.Control != 0 || f.BotAction != ActionNone || f.Aim != l.Aim) return false;
  }
  return true;
}

int64_t EndScreenFrames(ByteFile& f, int64_t data, int64_t frames, const int32_t (&kinds)[MaxSlots + 1]) {
  const int size = FrameRecordSize(kinds);
  if (size == 0 || frames <= 0) return 0;
  const int64_t was = f.Position();
  uint8_t last[MaxFrameRecord], rec[MaxFrameRecord];
  f.Seek(data + (frames - 1) * size);
  f.Read(last, static_cast<size_t>(size));
  int64_t tail = EndScreenRecord(last, last, kinds) ? 1 : 0;
  // Read back in blocks: an end screen left open for an hour is a few megabytes.
  constexpr int64_t Block = 4096;
  std::vector<uint8_t> block;
  for (int64_t end = frames - 1; end > 0 && tail > 0 && tail == frames - end;) {
    const int64_t first = std::max<int64_t>(0, end - Block);
    block.resize(static_cast<size_t>((end - first) * size));
    f.Seek(data + first * size);
    f.Read(block.data(), block.size());
    for (int64_t k = end - 1; k >= first; --k) {
      std::copy_n(block.data() + (k - first) * size, size, rec);
      if (!EndScreenRecord(rec, last, kinds)) break;
      ++tail;
    }
    end = first;
  }
  f.Seek(was);
  return tail;
}

int64_t PlaybackMatchOverFrame() { return OverFrame; }

void WriteWaitingFrames() {
  if (Unwritten.empty() || !RecordFile.IsOpen()) return;
  try {
    // Frames that only wait for their write are in the file's buffer already.
    if (Replay.RecordingLost) {
      RecordFile.RewindTo(WrittenEnd);
      RecordFile.Write(Unwritten.data(), Unwritten.size());
    }
    RecordFile.Flush();
    WrittenEnd = RecordFile.Position();
    Replay.RecordingLost = false;
  } catch (const InOutError&) {
    // What is kept ends with the last whole frame.
    try {
      RecordFile.RewindTo(WrittenEnd);
    } catch (const InOutError&) {
    }
  }
  Unwritten.clear();
  FramesWaiting = 0;
}
