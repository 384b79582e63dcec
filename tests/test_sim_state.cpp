// The field lists of the match state: every byte of every record is listed, and every simulated
// field reaches the state hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "actors/heads.h"
#include "actors/slots.h"
#include "actors/weapons.h"
#include "core/fighter_input.h"
#include "core/random.h"
#include "core/vocabulary.h"
#include "effects/particles.h"
#include "effects/projectiles.h"
#include "replay/sim_state.h"
#include "replay/snapshot_store.h"
#include "shell/dump.h"
#include "rules/control_points.h"
#include "rules/flags.h"
#include "world/doors.h"
#include "world/pickups.h"
#include "world/powerups.h"
#include "world/spawn_points.h"

namespace {
struct Span {
  size_t Start, Size;
  std::string Path;
  bool operator<(const Span& o) const { return Start < o.Start; }
};

// Every listed leaf of a registered record, with every record of every pool, as byte spans.
std::vector<Span> LeafSpans(const SimRecord& r) {
  std::vector<fields::FieldRef> leaves;
  r.Collect(leaves, r.Name, fields::Reach::Whole);
  std::vector<Span> spans;
  for (const fields::FieldRef& f : leaves)
    spans.push_back({static_cast<size_t>(static_cast<uint8_t*>(f.Address) - static_cast<uint8_t*>(r.Address)), f.Size, f.Path});
  std::sort(spans.begin(), spans.end());
  return spans;
}

// The first span of the record that no listed field covers and that is longer than padding
// could be (shorter than the alignment of what comes after it: the field, or a record of its
// own that starts there), a field listed twice or one outside the record; "" when none.
std::string FirstUnlistedByte(const SimRecord& r) {
  const std::vector<Span> spans = LeafSpans(r);
  size_t at = 0;
  std::string record;
  for (const Span& s : spans) {
    if (s.Start < at) return s.Path + " overlaps the field before it";
    const size_t dot = s.Path.rfind('.');
    const std::string in = dot == std::string::npos ? std::string() : s.Path.substr(0, dot);
    const size_t align = in != record && s.Start % 8 == 0 ? 8 : std::min(s.Size, size_t{8});
    if (s.Start - at >= align) return "bytes " + std::to_string(at) + ".." + std::to_string(s.Start) + ", before " + s.Path;
    at = s.Start + s.Size;
    record = in;
  }
  if (at > r.Size) return "a field lies outside the record";
  return r.Size - at >= 8 ? "bytes from " + std::to_string(at) + " to the end" : "";
}
}  // namespace

// Every registered record, every record inside one and every pool's record has a list with as
// many entries as it has members, and the listed fields cover its bytes: a field left out of
// its list anywhere fails, even one that fits into another's padding.
TEST(SimState, EveryRecordListsEveryField) {
  ASSERT_GT(SimRecordCount(), 20);
  std::vector<std::string> faults;
  for (int i = 0; i < SimRecordCount(); ++i) {
    const SimRecord& r = SimRecordAt(i);
    r.CheckLists(faults, r.Name);
    EXPECT_EQ(FirstUnlistedByte(r), "") << r.Name << " has a field its list leaves out";
  }
  EXPECT_EQ(faults, std::vector<std::string>{});
}

// The registry holds each record once, under a name of its own, and the hash parts are the
// ones the recordings' hashes were made of, in their order.
TEST(SimState, TheRegistryNamesEachRecordOnce) {
  std::vector<std::string> names;
  std::vector<std::pair<uint8_t*, uint8_t*>> ranges;
  for (int i = 0; i < SimRecordCount(); ++i) {
    const SimRecord& r = SimRecordAt(i);
    names.push_back(r.Name);
    ranges.push_back({static_cast<uint8_t*>(r.Address), static_cast<uint8_t*>(r.Address) + r.Size});
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "two records of one name";
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first) << "two records share bytes";
  std::vector<std::string> parts;
  for (int i = 0; i < SimHashPartCount(); ++i) parts.push_back(SimHashPartAt(i).Name);
  EXPECT_EQ(parts, (std::vector<std::string>{"match", "random", "fighters", "arena", "doors", "items", "heads", "shots",
                                             "blood and gibs", "projectiles", "flags and control points"}));
}

// A started match with one record of every pool in use, so that the pools' fields are hashed.
TEST(SimState, EverySimulatedFieldMovesTheHash) {
  ClearSimulatedState();
  Match.GameType = GameCaptureTheFlag;
  for (int i = 1; i <= 3; ++i) Slots[i].Alive = true, Slots[i].Health = 100 - i;
  Projectiles.Bullets[1].Active = Projectiles.Bolts[1].Active = Projectiles.Orbs[1].Active = 1;
  Projectiles.Rockets[1].Flying = Projectiles.Grenades[1].Flying = 1;
  Particles.Blood[1].Active = Particles.Gibs[1].Active = Shots.Casings[1].Active = true;
  Shots.Pellets[1].Timer = 1;
  const std::vector<fields::FieldRef> refs = SimulatedFields();
  ASSERT_GT(refs.size(), 10000u);
  const uint64_t base = SimHash();
  std::vector<std::string> unhashed;
  for (const fields::FieldRef& f : refs) {
    auto* b = static_cast<uint8_t*>(f.Address);
    const uint8_t old = b[0];
    b[0] = f.IsBool ? !old : old ^ 1;
    if (SimHash() == base) unhashed.push_back(f.Path);
    b[0] = old;
  }
  EXPECT_EQ(unhashed, std::vector<std::string>{});
  EXPECT_EQ(SimHash(), base);
  // The generator moves with every draw, so a draw too many shows.
  Random(10);
  EXPECT_NE(SimHash(), base);
}

// Inputs, what one machine sees and a computer player's plans decide nothing by themselves.
TEST(SimState, WhatIsNotSimulatedLeavesTheHashAlone) {
  ClearSimulatedState();
  const uint64_t base = SimHash();
  FighterInputs[2].SpawnRequest = 3;
  Slots[2].TraceVisible = true;
  Slots[2].BotState.GoalX = 50;
  Projectiles.Bullets[1].Visible = 1;
  Flags[1].Particles[4].Brightness = 9;
  InputRandom(5);
  EXPECT_EQ(SimHash(), base);
}

// The dump walks the registry: every record reaches it, a record registered anywhere without
// another edit, and the members bug reports have always read stay.
TEST(SimState, EveryRecordReachesTheDump) {
  ClearSimulatedState();
  // One of each kind in use, so that the records written in a shape of their own show it.
  Particles.Blood[1].Active = Particles.Gibs[1].Active = true;
  SpawnPointCount = 2;
  Doors.DoorCount = Doors.ButtonCount = 1;
  ControlPointSet.ControlPointCount = 1;
  const std::string base = DumpStateJson();
  for (const char* member :
       {"frame",       "gametype", "frontend", "matchover", "replay",        "match", "teamscore", "slots",
        "projectiles", "gibs",     "blood",    "pickups",   "quad",          "god",   "flags",     "controlpoints",
        "visible",     "deaths",   "bindings", "volume",    "effectsvolume", "mute",  "map"})
    EXPECT_NE(base.find(std::string("\n  \"") + member + "\": "), std::string::npos) << member;
  for (int i = 0; i < SimRecordCount(); ++i) {
    const SimRecord& r = SimRecordAt(i);
    std::vector<fields::FieldRef> leaves;
    r.Collect(leaves, r.Name, fields::Reach::Listed);
    bool shows = false;
    for (const fields::FieldRef& f : leaves) {
      auto* b = static_cast<uint8_t*>(f.Address);
      const uint8_t old = b[0];
      b[0] = f.IsBool ? !old : old ^ 1;
      shows = DumpStateJson() != base;
      b[0] = old;
      if (shows) break;
    }
    EXPECT_TRUE(shows) << r.Name << " is not in the dump";
  }
  EXPECT_EQ(DumpStateJson(), base);
}

// A playback of any length keeps its snapshots within bounds: past the budget every other one
// goes, the latest stays, and every one left still restores the state it was kept at.
TEST(SimState, SnapshotsStayWithinTheirBudgetAtAnyLength) {
  ClearSimulatedState();
  BackgroundSurface.Create(640, 480);
  SnapshotStore store;
  store.Keep(0);
  const size_t whole = store.Bytes();
  // Each snapshot differs from the first all over its picture: the worst case for the packing.
  for (int32_t k = 1; k <= 200; ++k) {
    std::fill(BackgroundSurface.Data().begin(), BackgroundSurface.Data().end(), static_cast<uint16_t>(k * 7919));
    Slots[1].X = k;
    store.Keep(k * 200);
    ASSERT_LE(store.Bytes(), SnapshotStore::Budget + 2 * whole + 64 * 1024) << "after " << k;
  }
  EXPECT_LT(store.Count(), 200) << "thinned";
  EXPECT_EQ(store.Last(), 200 * 200) << "the latest stays";
  for (int32_t at : {200 * 200 - 1, 100 * 200 + 5, 1}) {
    const int32_t p = store.Before(at);
    ASSERT_GE(p, 0);
    store.Restore(p);
    EXPECT_EQ(Slots[1].X, p / 200) << at;
    EXPECT_EQ(BackgroundSurface.Data()[1234], p == 0 ? 0 : static_cast<uint16_t>(p / 200 * 7919)) << at;
  }
  BackgroundSurface.Create(0, 0);
}
