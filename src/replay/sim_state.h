#pragma once
// The state of a match as one registry of records, each registered once in sim_state.cpp with
// the field list beside its definition. The registry alone drives the state hash (recording and
// playback of one match, or the machines of a network match, must agree on it frame by frame),
// the snapshots the viewer seeks with and the network sends, the clear of the tests and of a
// match start, the state dump and the tests' field checks. A subsystem that gains a record adds
// one line to the table in sim_state.cpp, and nothing else.
//
// The hash leaves out what the lists mark as not simulated: inputs (they are in the replay),
// what depends on one machine's view (the Visible flags), a computer player's plans, and the
// records registered without a hash part. A snapshot copies every record whole, those too, and
// the background picture with its gib stains, so a restored match also looks the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/fields.h"
#include "core/hash.h"

struct SimRecord {
  const char* Name;  // its key in the dump and the start of its fields' paths
  const char* Part;  // the hash part it feeds; nullptr: it decides nothing by itself
  bool EmptiedAtMatchStart;
  void* Address;  // the record's bytes: what a snapshot copies and the clear zeroes
  size_t Size;
  void (*Hash)(StateHash& h);
  // Every leaf a walk of reach `r` meets, named from `name`.
  void (*Collect)(std::vector<fields::FieldRef>& out, const char* name, fields::Reach r);
  // The record as JSON by its list: an object, or an array of them.
  std::string (*Json)();
  void (*Empty)();  // back to the record's own empty value
  // Names in `faults` every record in it (its own type, those of its members and pools) whose
  // field list has fewer or more entries than the record has members.
  void (*CheckLists)(std::vector<std::string>& faults, const char* name);
};
int SimRecordCount();
const SimRecord& SimRecordAt(int i);

// The hash of consecutive records that share a part, so a divergence names its subsystem.
struct SimHashPart {
  const char* Name;
  int First, Count;  // the records it covers
  uint64_t Hash() const;
};
int SimHashPartCount();
const SimHashPart& SimHashPartAt(int i);
uint64_t SimHash();

// Every simulated leaf of every record, named by its path ("fighters[3].x"), for checks that
// walk all of them.
std::vector<fields::FieldRef> SimulatedFields();

// Every record zeroed, as before the first match (tests start from it).
void ClearSimulatedState();
// The match start's part: the records it empties whole (pools, heads, power-ups), so a replay
// starts from the same state whatever ran before it.
void EmptyMatchRecords();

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
