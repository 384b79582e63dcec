#pragma once
// The viewer's snapshots of one playback, kept small: the first whole, every later one as its
// difference from the first with the unchanged runs left out. Most of a match's records are
// empty pools and the background picture gains only its stains, so a snapshot packs to a few
// tens of kilobytes where a whole one is about a megabyte.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "replay/sim_state.h"

class SnapshotStore {
 public:
  // The packed snapshots take at most about this much: past it every other one goes, so a
  // playback of any length stays within bounds (a seek then plays further on).
  static constexpr size_t Budget = size_t{12} << 20;

  // Forgets every snapshot; the next Keep becomes the base the others are packed against.
  void Clear();
  // The state now, as the state after `position` frames of the playback.
  void Keep(int32_t position);
  bool Has(int32_t position) const;
  // The position of the latest snapshot at or before `position`; -1 when there is none.
  int32_t Before(int32_t position) const;
  // The latest position kept; -1 when empty.
  int32_t Last() const;
  // Back to the snapshot kept at `position` (which must be kept).
  void Restore(int32_t position);
  int Count() const { return static_cast<int>(Packed.size()) + (Base.Frame >= 0 ? 1 : 0); }
  // Memory the snapshots take, the base included.
  size_t Bytes() const;

  // The packing on its own: `now` against `base` (both of one size) and back.
  static std::vector<uint8_t> Pack(const std::vector<uint8_t>& base, const std::vector<uint8_t>& now);
  static void Unpack(const std::vector<uint8_t>& base, const std::vector<uint8_t>& packed, std::vector<uint8_t>& out);

 private:
  struct Entry {
    int32_t Position;
    int32_t Frame;
    std::vector<uint8_t> Packed;
  };
  // The first entry at or after `position`.
  std::vector<Entry>::const_iterator Find(int32_t position) const;
  Snapshot Base;
  int32_t BasePosition = -1;
  std::vector<Entry> Packed;  // by position, ascending
  size_t PackedBytes = 0;
  void Thin();
  Snapshot Scratch;
};
