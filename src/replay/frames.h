#pragma once
// The frame records after the header and the map: for every slot in play its buttons, aim,
// computer action (computers only), spawn request and two position bytes; and the replay step
// of the frame that writes them while recording and reads them back in playback.
#include <cstddef>
#include <cstdint>

#include "core/fields.h"
#include "core/state.h"

struct SlotFrame {
  uint8_t Control;  // buttons 1..5 in bits 0..4
  uint8_t Aim;
  uint8_t BotAction;  // written for computer slots only
  uint8_t SpawnRequest;
  uint8_t PosX, PosY;
};

inline constexpr int MaxFrameRecord = 6 * MaxSlots;

// 6 bytes for a computer slot, 5 for a human, none for an empty slot.
int SlotRecordSize(int32_t kind);
// One frame for the slot kinds 1..10 (index 0 unused).
int FrameRecordSize(const int32_t (&kinds)[MaxSlots + 1]);
// Slots 1..humans human, the next computers computers, as a header's counts place them.
void KindsFromCounts(int humans, int computers, int32_t (&kinds)[MaxSlots + 1]);

// Round(v / 5), 0 for a negative (or undefined) coordinate, low byte.
uint8_t PositionByte(double v);
// Control bytes above 31 press all five buttons.
inline uint8_t ControlFromFile(uint8_t b) { return b > 31 ? 31 : b; }

size_t EncodeSlotFrame(const SlotFrame& f, int32_t kind, uint8_t* out);
size_t DecodeSlotFrame(const uint8_t* in, int32_t kind, SlotFrame& f);

// How far the open replay has come since its match start. Playback also compares every
// slot's position bytes with the simulation's own; the first difference is kept for the
// verifier.
struct ReplayProgress {
  int32_t Frames;  // frame records written or read
  bool Ended;      // playback found the end of the file
  bool CutShort;   // ... inside a frame record
  bool RecordingLost;  // a write failed; the match goes on unrecorded
  int32_t MismatchFrame;  // 1-based frame of the first difference, 0 none
  int32_t MismatchSlot;
  uint8_t RecordedX, RecordedY, OwnX, OwnY;
};
template <typename V>
void Fields(V& v, ReplayProgress& r) {
  v("frames", r.Frames), v("ended", r.Ended), v("cutshort", r.CutShort), v("recordinglost", r.RecordingLost);
  v("mismatchframe", r.MismatchFrame), v("mismatchslot", r.MismatchSlot), v("recordedx", r.RecordedX);
  v("recordedy", r.RecordedY), v("ownx", r.OwnX), v("owny", r.OwnY);
}
extern ReplayProgress Replay;

// The replay part of a match reset.
void ResetReplayProgress();

// A played-back frame's record as the file gave it, read before the frame so that the frame
// itself reads no file.
struct PlayedFrame {
  bool Read = false;      // the playback would read a record this frame
  bool NoFighters = false;  // ... but the match has no fighters: it has ended
  bool Failed = false;    // the read failed (already said)
  size_t Got = 0;
  uint8_t Bytes[MaxFrameRecord] = {};
};
// The frame's record as phase 10 makes it while recording, written once the frame is done.
struct RecordedFrame {
  bool Made = false;
  size_t Size = 0;
  uint8_t Bytes[MaxFrameRecord] = {};
};
// Before the frame: the next record of the playback file, if phase 10 will ask for it.
void ReadPlayedFrame(PlayedFrame& p);
// Phase 10: the frame's controls into its record, or out of the played-back record.
void ReplayFrameStep(const PlayedFrame& played, RecordedFrame& record);
// After the frame: its record into the recording (a failed write is said once and ends it).
void WriteRecordedFrame(const RecordedFrame& record);
