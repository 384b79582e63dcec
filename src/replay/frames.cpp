#include "core/controls.h"
#include "core/vocabulary.h"
#include "replay/frames.h"

#include <cmath>
#include <string>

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
  for (int i = 0; i <= MaxSlots; ++i) kinds[i] = i == 0 ? SlotEmpty : i <= humans ? SlotHuman : i <= humans + computers ? SlotComputer : SlotEmpty;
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

void MakeRecord(RecordedFrame& r) {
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
  if (p.NoFighters) Replay.Ended = true;
  if (!p.Read) return EndOfPlayback();
  const size_t need = static_cast<size_t>(FrameRecordSize(Match.SlotKind));
  if (p.Failed) {
    Replay.Ended = true;
    return EndOfPlayback();
  }
  // A file cut inside a record ends where its last whole frame ends.
  if (p.Got < need) {
    Replay.Ended = true;
    Replay.CutShort = p.Got > 0;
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
}
}  // namespace

void ReadPlayedFrame(PlayedFrame& p) {
  p.Read = p.NoFighters = false;
  if (!ReplayRunning() || Recording() || Replay.Ended || !PlaybackFile.IsOpen()) return;
  const size_t need = static_cast<size_t>(FrameRecordSize(Match.SlotKind));
  p.NoFighters = need == 0;
  if (p.NoFighters) return;
  p.Read = true;
  p.Failed = false;
  p.Got = 0;
  try {
    p.Got = PlaybackFile.ReadSome(p.Bytes, need);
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
  try {
    RecordFile.Write(r.Bytes, r.Size);
    // Each frame reaches the disk whole: a match left with Ok, a quit or a crash keeps it.
    RecordFile.Flush();
  } catch (const InOutError& e) {
    // Said once; the match goes on without its recording rather than failing every frame.
    Replay.RecordingLost = true;
    try {
      RecordFile.Close();
    } catch (const InOutError&) {
    }
    ShowErrorMessage(std::string(e.what()) + "; this match is no longer recorded");
    return;
  }
  ++Replay.Frames;
}
