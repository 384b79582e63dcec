#include "replay/sim_state.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "actors/fighter_draw.h"
#include "core/fighters.h"
#include "actors/heads.h"
#include "actors/kill_log.h"
#include "actors/weapons.h"
#include "core/fighter_input.h"
#include "core/random.h"
#include "core/state.h"
#include "effects/particles.h"
#include "effects/projectiles.h"
#include "replay/files.h"
#include "replay/frames.h"
#include "rules/control_points.h"
#include "rules/flags.h"
#include "rules/score_panel.h"
#include "world/doors.h"
#include "world/grid.h"
#include "world/pickups.h"
#include "world/powerups.h"
#include "world/spawn_points.h"
#include "world/view.h"

namespace {
// A fighter table's index 0 is unused: the walks start at 1, the bytes hold it all.
enum class Shape { Whole, FromOne };

// A record's own empty value, element by element for a table of them.
template <typename T>
void EmptyValue(T& x) {
  if constexpr (std::is_array_v<T>) {
    for (auto& e : x) EmptyValue(e);
  } else {
    x = T{};
  }
}

// The walks of one record, made from the record itself and its field list.
template <auto& R, Shape S>
struct Walks {
  using T = std::remove_reference_t<decltype(R)>;

  template <typename V>
  static void Walk(V& v, const char* name) {
    if constexpr (S == Shape::FromOne) v.FromOne(name, R);
    else v(name, R);
  }
  static void Hash(StateHash& h) {
    fields::Hasher hasher{h};
    fields::Lister<fields::Hasher> v{hasher};
    Walk(v, nullptr);
  }
  template <fields::Reach Reach>
  static void CollectOf(std::vector<fields::FieldRef>& out, const char* name) {
    fields::RefCollector<Reach> c{out, {}, {}};
    fields::Lister<fields::RefCollector<Reach>> v{c};
    Walk(v, name);
  }
  static void Collect(std::vector<fields::FieldRef>& out, const char* name, fields::Reach r) {
    if (r == fields::Reach::Simulated) CollectOf<fields::Reach::Simulated>(out, name);
    else if (r == fields::Reach::Listed) CollectOf<fields::Reach::Listed>(out, name);
    else CollectOf<fields::Reach::Whole>(out, name);
  }
  static std::string Json() {
    std::string s;
    fields::JsonWriter w{s, true};
    fields::Lister<fields::JsonWriter> v{w};
    Walk(v, nullptr);
    return s;
  }
  static void Empty() { EmptyValue(R); }
  static void CheckLists(std::vector<std::string>& faults, const char* name) {
    if constexpr (S == Shape::FromOne) CheckEveryMemberListed(faults, name, R[0]);
    else CheckEveryMemberListed(faults, name, R);
  }
};

template <auto& R, Shape S = Shape::Whole>
SimRecord Record(const char* name, const char* part, bool emptiedAtMatchStart = false) {
  using W = Walks<R, S>;
  static_assert(std::is_trivially_copyable_v<typename W::T>, "a snapshot copies records byte for byte");
  return {name, part, emptiedAtMatchStart, &R, sizeof R, W::Hash, W::Collect, W::Json, W::Empty, W::CheckLists};
}

constexpr bool Emptied = true;  // a match start empties the record whole

// Every record of the match state, once. Records of one hash part stand together, and the parts
// in this order make the hash the recordings hold. The records without a part decide nothing
// by themselves but are kept with the match, so a restored snapshot plays on, sounds and looks
// exactly as the first time.
const SimRecord Records[] = {
    Record<Match>("match", "match"),
    Record<Generators>("random", "random"),
    Record<Slots, Shape::FromOne>("fighters", "fighters"),
    Record<MapGridStore>("grid", "arena"),
    Record<TranslucentMark>("translucent", "arena"),
    Record<SpawnPointCount>("spawnpointcount", "arena"),
    Record<SpawnPoints>("spawnpoints", "arena"),
    Record<Doors>("doors", "doors"),
    Record<PowerUps>("powerups", "items", Emptied),
    Record<Pickups>("pickups", "items"),
    Record<Heads>("heads", "heads", Emptied),
    Record<Shots>("shots", "shots", Emptied),
    Record<Particles>("particles", "blood and gibs", Emptied),
    Record<Projectiles>("projectiles", "projectiles", Emptied),
    Record<Flags>("flags", "flags and control points"),
    Record<ControlPointSet>("controlpoints", "flags and control points"),
    Record<ShotOfTheDead>("shotofthedead", nullptr),
    Record<FighterInputs>("inputs", nullptr),
    Record<Replay>("replayprogress", nullptr),
    Record<KillLog>("killlog", nullptr),
    Record<PanelPos>("panelpos", nullptr),
    Record<PanelDir>("paneldir", nullptr),
    Record<PanelHold>("panelhold", nullptr),
    Record<DrawnFlag>("drawnflag", nullptr),
    Record<VisibleCells>("visible", nullptr),
};
constexpr int RecordCount = static_cast<int>(sizeof Records / sizeof Records[0]);

std::vector<SimHashPart> MakeParts() {
  std::vector<SimHashPart> parts;
  for (int i = 0; i < RecordCount; ++i) {
    const char* part = Records[i].Part;
    if (!part) continue;
    if (!parts.empty() && std::strcmp(parts.back().Name, part) == 0 && parts.back().First + parts.back().Count == i)
      ++parts.back().Count;
    else parts.push_back({part, i, 1});
  }
  return parts;
}
const std::vector<SimHashPart> Parts = MakeParts();
}  // namespace

int SimRecordCount() { return RecordCount; }
const SimRecord& SimRecordAt(int i) { return Records[i]; }

uint64_t SimHashPart::Hash() const {
  StateHash h;
  for (int i = First; i < First + Count; ++i) Records[i].Hash(h);
  return h.Value;
}

int SimHashPartCount() { return static_cast<int>(Parts.size()); }
const SimHashPart& SimHashPartAt(int i) { return Parts[static_cast<size_t>(i)]; }

uint64_t SimHash() {
  StateHash h;
  for (const SimHashPart& p : Parts) h.Add(p.Hash());
  return h.Value;
}

std::vector<fields::FieldRef> SimulatedFields() {
  std::vector<fields::FieldRef> out;
  for (const SimRecord& r : Records)
    if (r.Part) r.Collect(out, r.Name, fields::Reach::Simulated);
  return out;
}

void ClearSimulatedState() {
  for (const SimRecord& r : Records) std::memset(r.Address, 0, r.Size);
}

void EmptyMatchRecords() {
  for (const SimRecord& r : Records)
    if (r.EmptiedAtMatchStart) r.Empty();
}

void TakeSnapshot(Snapshot& s, bool withPicture) {
  s.Bytes.clear();
  auto put = [&s](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    s.Bytes.insert(s.Bytes.end(), b, b + n);
  };
  for (const SimRecord& r : Records) put(r.Address, r.Size);
  const int64_t position = PlaybackFile.IsOpen() ? PlaybackFile.Position() : -1;
  put(&position, sizeof position);
  const std::vector<uint16_t>& picture = std::as_const(BackgroundSurface).Data();
  if (withPicture) put(picture.data(), picture.size() * sizeof(uint16_t));
  s.Frame = Match.FrameCounter;
}

size_t RecordBytes() {
  size_t n = 0;
  for (const SimRecord& r : Records) n += r.Size;
  return n;
}

void RestoreSnapshot(const Snapshot& s) {
  if (s.Frame < 0) throw std::logic_error("restoring an empty snapshot");
  // A snapshot from another build or a damaged message would write past the records.
  if (s.Bytes.size() < RecordBytes() + sizeof(int64_t)) throw std::invalid_argument("a snapshot of another shape");
  const uint8_t* at = s.Bytes.data();
  auto get = [&at](void* p, size_t n) {
    std::memcpy(p, at, n);
    at += n;
  };
  for (const SimRecord& r : Records) get(r.Address, r.Size);
  int64_t position;
  get(&position, sizeof position);
  if (position >= 0 && PlaybackFile.IsOpen()) PlaybackFile.Seek(position);
  // Written as the pixels it changes, so the screen copies again only those of the background.
  const size_t rest = static_cast<size_t>(s.Bytes.data() + s.Bytes.size() - at);
  if (rest == std::as_const(BackgroundSurface).Data().size() * sizeof(uint16_t)) BackgroundSurface.Assign(at);
}
