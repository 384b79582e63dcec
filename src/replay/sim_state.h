#pragma once
// The simulated state of a match as one list of parts: one record per subsystem, each with its
// field list. The list drives the state hash (recording and playback of one match, or the
// machines of a network match, must agree on it frame by frame), the snapshots the replay viewer
// seeks with, and the tests' field checks. A subsystem that gains state adds its part to the
// table in sim_state.cpp.
//
// The hash leaves out what its field lists mark as not simulated: inputs (they are in the
// replay), what depends on one machine's view (the Visible flags), a computer player's plans.
// A snapshot copies everything, those too, and the background picture with its gib stains, so a
// restored match also looks the same.
#include <cstdint>
#include <string>
#include <vector>

#include "core/fields.h"

struct SimHashPart {
  const char* Name;
  uint64_t (*Hash)();
};

int SimHashPartCount();
const SimHashPart& SimHashPartAt(int i);
uint64_t SimHash();

// Every simulated leaf of every part, named by its path ("fighters[3].x"), for checks that walk
// all of them.
std::vector<fields::FieldRef> SimulatedFields();

// Every record of the list empty, as before the first match (tests start from it).
void ClearSimulatedState();

// The whole state between two frames, the playback file's position with it.
struct Snapshot {
  int32_t Frame = -1;  // FrameCounter when taken; -1 empty
  std::vector<uint8_t> Bytes;
};
// Without `picture` the background picture is left out: a restore keeps the picture it finds
// (a network match's rollback, which goes back often and only a few frames, and the state sent
// to another machine, which draws its own).
void TakeSnapshot(Snapshot& s, bool picture = true);
// Back to the taken state; playing on gives what playing on from there gave the first time.
void RestoreSnapshot(const Snapshot& s);
