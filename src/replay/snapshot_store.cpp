/*
 * Keeps playback states by position: the first is stored whole in Base, later ones only as the
 * bytes that differ from it. Keep takes the state into Scratch, packs it against Base and inserts
 * it into Packed in ascending order, which the binary searches in Find and Before rely on. Restore
 * goes the other way, unpacking over a copy of Base into Scratch. Both overwrite Scratch, so
 * nothing in it outlasts the call.
 */
#include "replay/snapshot_store.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Seven bits per byte, lowest first, with the top bit set on all but the last: 300 becomes 172, 2,
// which GetCount reads back as 44 + (2 << 7).
void PutCount(std::vector<uint8_t>& out, size_t n) {
  while (n >= 128) {
    out.push_back(static_cast<uint8_t>(n | 128));
    n >>= 7;
  }
  out.push_back(static_cast<uint8_t>(n));
}

size_t GetCount(const uint8_t*& at) {
  size_t n = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t b = *at++;
    n |= static_cast<size_t>(b & 127) << shift;
    if (b < 128) return n;
  }
}

// Runs of equal bytes shorter than this stay inside the changed run: two counts cost more.
constexpr size_t MinSkip = 4;
}  // namespace

std::vector<uint8_t> SnapshotStore::Pack(const std::vector<uint8_t>& base, const std::vector<uint8_t>& now) {
  if (base.size() != now.size()) throw std::logic_error("packing snapshots of different sizes");
  std::vector<uint8_t> out;
  const size_t n = now.size();
  size_t i = 0;
  // Pairs of (bytes unchanged, bytes changed) followed by the changed bytes themselves.
  while (i < n) {
    size_t same = i;
    while (same < n && base[same] == now[same]) ++same;
    // Equal bytes up to the end write nothing, so two identical states pack to an empty vector;
    // Unpack gets the tail from its copy of the base.
    if (same == n) break;
    size_t end = same, quiet = 0;
    for (size_t j = same; j < n; ++j) {
      if (base[j] == now[j]) {
        // The break leaves end just past the last changed byte, so the equal bytes seen here are
        // counted as unchanged in the next pair.
        if (++quiet >= MinSkip) break;
      } else {
        quiet = 0;
        end = j + 1;
      }
    }
    PutCount(out, same - i);
    PutCount(out, end - same);
    out.insert(out.end(), now.begin() + static_cast<std::ptrdiff_t>(same), now.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  return out;
}

void SnapshotStore::Unpack(const std::vector<uint8_t>& base, const std::vector<uint8_t>& packed, std::vector<uint8_t>& out) {
  out = base;
  const uint8_t* at = packed.data();
  const uint8_t* end = at + packed.size();
  size_t pos = 0;
  while (at < end) {
    pos += GetCount(at);
    const size_t changed = GetCount(at);
    std::copy(at, at + changed, out.begin() + static_cast<std::ptrdiff_t>(pos));
    at += changed;
    pos += changed;
  }
}

std::vector<SnapshotStore::Entry>::const_iterator SnapshotStore::Find(int32_t position) const {
  return std::lower_bound(Packed.begin(), Packed.end(), position, [](const Entry& a, int32_t p) { return a.Position < p; });
}

void SnapshotStore::Clear() {
  Base = Snapshot{};
  BasePosition = -1;
  Packed.clear();
  PackedBytes = 0;
}

void SnapshotStore::Thin() {
  std::vector<Entry> kept;
  PackedBytes = 0;
  for (size_t i = 0; i < Packed.size(); ++i) {
    // The latest stays: the viewer maps ahead from it.
    if (i % 2 == 0 && i + 1 != Packed.size()) continue;
    // The sum is rebuilt from the survivors: of five entries, indexes 1, 3 and 4 stay.
    PackedBytes += Packed[i].Packed.capacity() + sizeof(Entry);
    kept.push_back(std::move(Packed[i]));
  }
  Packed = std::move(kept);
}

void SnapshotStore::Keep(int32_t position) {
  if (Has(position)) return;
  if (BasePosition < 0) {
    TakeSnapshot(Base);
    BasePosition = position;
    return;
  }
  TakeSnapshot(Scratch);
  Entry e{position, Scratch.Frame, Pack(Base.Bytes, Scratch.Bytes)};
  // The budget counts capacity, so spare room left by Pack's growth would be charged too.
  e.Packed.shrink_to_fit();
  PackedBytes += e.Packed.capacity() + sizeof e;
  // Has has ruled out a duplicate, so inserting at the first later entry keeps the order strict.
  Packed.insert(Find(position), std::move(e));
  if (PackedBytes > Budget) Thin();
}

bool SnapshotStore::Has(int32_t position) const {
  if (BasePosition >= 0 && position == BasePosition) return true;
  auto at = Find(position);
  return at != Packed.end() && at->Position == position;
}

int32_t SnapshotStore::Before(int32_t position) const {
  auto at = std::upper_bound(Packed.begin(), Packed.end(), position, [](int32_t p, const Entry& a) { return p < a.Position; });
  if (at != Packed.begin()) {
    const int32_t p = std::prev(at)->Position;
    if (p >= BasePosition) return p;
  }
  return BasePosition >= 0 && BasePosition <= position ? BasePosition : -1;
}

int32_t SnapshotStore::Last() const { return Packed.empty() ? BasePosition : std::max(BasePosition, Packed.back().Position); }

void SnapshotStore::Restore(int32_t position) {
  if (position == BasePosition) return RestoreSnapshot(Base);
  auto at = Find(position);
  if (at == Packed.end() || at->Position != position) throw std::logic_error("restoring a snapshot never kept");
  Unpack(Base.Bytes, at->Packed, Scratch.Bytes);
  // The frame is not among the packed bytes; the entry carries it.
  Scratch.Frame = at->Frame;
  RestoreSnapshot(Scratch);
}

size_t SnapshotStore::Bytes() const { return Base.Bytes.capacity() + Scratch.Bytes.capacity() + PackedBytes; }
