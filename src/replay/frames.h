#pragma once
// The frame records after the header and the map: for every slot in play its buttons, aim,
// computer action (computers only), spawn request and two position bytes; and the replay step
// of the frame that writes them while recording and reads them back in playback.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/fields.h"
#include "core/state.h"
#include "platform/files.h"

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
  int32_t Frames;         // frame records written or read
  bool Ended;             // playback found the end of the file
  bool CutShort;          // ... inside a frame record
  bool RecordingLost;     // a write failed; the match goes on unrecorded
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

// A recording that cannot be written is closed and said once; the match plays on without it.
void LoseRecording(const std::string& problem);

// The replay part of a match reset.
void ResetReplayProgress();

// A recording ends with its match. One of an older build ran on through the end screen, where
// nobody presses anything and no aim moves: the frame record `rec` belongs to such a tail ending
// in `last`. Only the computer players act otherwise once the match is over, so only with them
// does a tail count (a lone human standing still is no end screen).
bool EndScreenRecord(const uint8_t* rec, const uint8_t* last, const int32_t (&kinds)[MaxSlots + 1]);
// Computer players waiting to come back press nothing for a while too, about two seconds on
// average: a tail is the end screen when it is longer than such a wait could well be, or when it
// starts on a minute, where a time limit ends a match. Never the whole file.
inline constexpr int64_t LongEndScreen = 10 * 33;
// The frames of the match itself among `frames` records of which the last `tail` are such
// records: the match was over in the tail's first frame.
inline int64_t OwnFrames(int64_t frames, int64_t tail) {
  const int64_t first = frames - tail + 1;
  const bool endScreen = tail < frames && (tail >= LongEndScreen || (tail >= 2 && first % FramesPerMinute == 0));
  return endScreen ? frames - tail : frames;
}
// The end-screen frames at the end of an open replay's records, which start at byte `data`;
// the file is left where it was. Reads at most the tail and one record more.
int64_t EndScreenFrames(ByteFile& f, int64_t data, int64_t frames, const int32_t (&kinds)[MaxSlots + 1]);
// The frame of the replay being played in which its match is over: the end screen's first,
// or the one after the last record. 0 before its first frame.
int64_t PlaybackMatchOverFrame();
// The frames waiting for their write, or left by a failed one, go to the disk before the
// recording closes; after a failure the file ends with its last whole frame.
void WriteWaitingFrames();
// A played-back frame's record as the file gave it, read before the frame so that the frame
// itself reads no file.
struct PlayedFrame {
  bool Read = false;        // the playback would read a record this frame
  bool NoFighters = false;  // ... but the match has no fighters: it has ended
  bool Failed = false;      // the read failed (already said)
  size_t Got = 0;
  uint8_t Bytes[MaxFrameRecord] = {};
  bool HasLast = false;  // the file ended: its last record, for the aims it leaves
  uint8_t Last[MaxFrameRecord] = {};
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
// After the frame: its record into the recording (a failed write is said once and tried again at
// every frame; the end screen is not recorded).
void WriteRecordedFrame(const RecordedFrame& record);
