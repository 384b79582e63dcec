#include "replay/sim_state.h"

#include <cstring>
#include <stdexcept>

#include "actors/fighter_draw.h"
#include "actors/fighters.h"
#include "actors/heads.h"
#include "actors/kill_log.h"
#include "actors/weapons.h"
#include "core/fighter_input.h"
#include "core/hash.h"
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
// The random state moves with every draw, so one draw too many or too few shows at once.
struct RandomState {
  uint64_t Simulation;
  uint64_t Input;  // drawn only for inputs, which the replay carries: not hashed
};
template <typename V>
void Fields(V& v, RandomState& r) {
  v("state", r.Simulation);
  v.Input("inputstate", r.Input);
}
RandomState ReadRandom() { return {RandState(), InputRandState()}; }
void WriteRandom(const RandomState& r) { RandSeed(r.Simulation), InputRandSeed(r.Input); }

// The arena as the map left it and the doors change it.
struct ArenaRef {};
template <typename V>
void Fields(V& v, ArenaRef&) {
  v("grid", MapGridStore), v("translucent", TranslucentMark), v("spawnpointcount", SpawnPointCount);
  v("spawnpoints", SpawnPoints);
}

struct FighterRef {};
template <typename V>
void Fields(V& v, FighterRef&) {
  for (int i = 1; i <= MaxSlots; ++i) v(nullptr, Slots[i]);
}

struct FlagsRef {};
template <typename V>
void Fields(V& v, FlagsRef&) {
  v("flags", Flags), v("controlpoints", ControlPointSet);
}

// What the screen shows between frames and only the pictures read.
struct PictureState {
  int32_t PanelPos, PanelDir, PanelHold;
  bool DrawnFlag[11];
  bool VisibleCells[65][49];
};
PictureState ReadPicture() {
  PictureState p{PanelPos, PanelDir, PanelHold, {}, {}};
  std::memcpy(p.DrawnFlag, DrawnFlag, sizeof DrawnFlag);
  std::memcpy(p.VisibleCells, VisibleCells, sizeof VisibleCells);
  return p;
}
void WritePicture(const PictureState& p) {
  PanelPos = p.PanelPos, PanelDir = p.PanelDir, PanelHold = p.PanelHold;
  std::memcpy(DrawnFlag, p.DrawnFlag, sizeof DrawnFlag);
  std::memcpy(VisibleCells, p.VisibleCells, sizeof VisibleCells);
}

template <typename T>
uint64_t HashOf(T&& x) {
  StateHash h;
  HashField(h, x);
  return h.Value;
}

uint64_t MatchPart() { return HashOf(Match); }
uint64_t RandomPart() {
  RandomState r = ReadRandom();
  return HashOf(r);
}
uint64_t FightersPart() { return HashOf(FighterRef{}); }
uint64_t ArenaPart() { return HashOf(ArenaRef{}); }
uint64_t DoorsPart() { return HashOf(Doors); }
uint64_t ItemsPart() {
  StateHash h;
  HashField(h, PowerUps);
  HashField(h, Pickups);
  return h.Value;
}
uint64_t HeadsPart() { return HashOf(Heads); }
uint64_t ShotsPart() { return HashOf(Shots); }
uint64_t ParticlesPart() { return HashOf(Particles); }
uint64_t ProjectilesPart() { return HashOf(Projectiles); }
uint64_t FlagsPart() { return HashOf(FlagsRef{}); }

const SimHashPart Parts[] = {
    {"match", MatchPart},         {"random", RandomPart},       {"fighters", FightersPart},
    {"arena", ArenaPart},         {"doors", DoorsPart},         {"items", ItemsPart},
    {"heads", HeadsPart},         {"shots", ShotsPart},         {"blood and gibs", ParticlesPart},
    {"projectiles", ProjectilesPart}, {"flags and control points", FlagsPart},
};

// The snapshot's byte layout: every record whole, in this order. All are plain records, so
// their bytes are their state.
template <typename F>
void EachRecord(F&& f) {
  f(&Match, sizeof Match);
  f(Slots, sizeof Slots);
  f(ShotOfTheDead, sizeof ShotOfTheDead);
  f(&Projectiles, sizeof Projectiles);
  f(&Particles, sizeof Particles);
  f(&Shots, sizeof Shots);
  f(&Pickups, sizeof Pickups);
  f(&PowerUps, sizeof PowerUps);
  f(&Doors, sizeof Doors);
  f(Flags, sizeof Flags);
  f(&ControlPointSet, sizeof ControlPointSet);
  f(Heads, sizeof Heads);
  f(MapGridStore, sizeof MapGridStore);
  f(TranslucentMark, sizeof TranslucentMark);
  f(SpawnPoints, sizeof SpawnPoints);
  f(&SpawnPointCount, sizeof SpawnPointCount);
  f(FighterInputs, sizeof FighterInputs);
  f(&Replay, sizeof Replay);
  f(&KillLog, sizeof KillLog);
}

struct FileState {
  int64_t PlaybackPosition;
  RandomState Random;
  PictureState Picture;
};
}  // namespace

int SimHashPartCount() { return static_cast<int>(sizeof Parts / sizeof Parts[0]); }
const SimHashPart& SimHashPartAt(int i) { return Parts[i]; }

uint64_t SimHash() {
  StateHash h;
  for (const SimHashPart& p : Parts) h.Add(p.Hash());
  return h.Value;
}

std::vector<fields::FieldRef> SimulatedFields() {
  std::vector<fields::FieldRef> out;
  CollectFields(out, "match", Match);
  FighterRef fighters;
  CollectFields(out, "fighters", fighters);
  ArenaRef arena;
  CollectFields(out, "arena", arena);
  CollectFields(out, "doors", Doors);
  CollectFields(out, "powerups", PowerUps);
  CollectFields(out, "pickups", Pickups);
  CollectFields(out, "heads", Heads);
  CollectFields(out, "shots", Shots);
  CollectFields(out, "particles", Particles);
  CollectFields(out, "projectiles", Projectiles);
  FlagsRef flags;
  CollectFields(out, "rules", flags);
  return out;
}

void ClearSimulatedState() {
  EachRecord([](void* p, size_t n) { std::memset(p, 0, n); });
}

void TakeSnapshot(Snapshot& s, bool withPicture) {
  s.Bytes.clear();
  auto put = [&s](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    s.Bytes.insert(s.Bytes.end(), b, b + n);
  };
  EachRecord(put);
  FileState f{PlaybackFile.IsOpen() ? PlaybackFile.Position() : -1, ReadRandom(), ReadPicture()};
  put(&f, sizeof f);
  const std::vector<uint16_t>& picture = BackgroundSurface.Data();
  if (withPicture) put(picture.data(), picture.size() * sizeof(uint16_t));
  s.Frame = Match.FrameCounter;
}

void RestoreSnapshot(const Snapshot& s) {
  if (s.Frame < 0) throw std::logic_error("restoring an empty snapshot");
  const uint8_t* at = s.Bytes.data();
  auto get = [&at](void* p, size_t n) {
    std::memcpy(p, at, n);
    at += n;
  };
  EachRecord(get);
  FileState f;
  get(&f, sizeof f);
  if (f.PlaybackPosition >= 0 && PlaybackFile.IsOpen()) PlaybackFile.Seek(f.PlaybackPosition);
  WriteRandom(f.Random);
  WritePicture(f.Picture);
  std::vector<uint16_t>& picture = BackgroundSurface.Data();
  const size_t rest = static_cast<size_t>(s.Bytes.data() + s.Bytes.size() - at);
  if (rest == picture.size() * sizeof(uint16_t)) get(picture.data(), rest);
}
