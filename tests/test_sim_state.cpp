// The field lists of the match state: every byte of every record is listed, and every simulated
// field reaches the state hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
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
#include "rules/control_points.h"
#include "rules/flags.h"
#include "world/doors.h"
#include "world/pickups.h"
#include "world/powerups.h"
#include "world/spawn_points.h"

namespace {
struct Listed {
  const char* Name;
  size_t Size, Align;
  std::function<std::vector<fields::FieldRef>(void*)> Leaves;
  void* Sample;
};

template <typename T>
Listed Of(const char* name, T& sample) {
  return {name, sizeof(T), alignof(T),
          [](void* p) {
            std::vector<fields::FieldRef> out;
            CollectFields<true>(out, nullptr, *static_cast<T*>(p));
            return out;
          },
          &sample};
}

// The first byte of `r` that no listed field covers, where it is more than padding could be;
// -1 when the list covers the record.
long FirstUnlistedByte(const Listed& r) {
  std::vector<fields::FieldRef> leaves = r.Leaves(r.Sample);
  struct Span {
    size_t Start, Size;
    std::string Record;  // the path of the record the field sits in
    bool operator<(const Span& o) const { return Start < o.Start; }
  };
  std::vector<Span> spans;
  for (const fields::FieldRef& f : leaves) {
    const size_t dot = f.Path.rfind('.');
    spans.push_back({static_cast<size_t>(static_cast<uint8_t*>(f.Address) - static_cast<uint8_t*>(r.Sample)), f.Size,
                     dot == std::string::npos ? std::string() : f.Path.substr(0, dot)});
  }
  std::sort(spans.begin(), spans.end());
  size_t at = 0;
  std::string record;
  for (const Span& s : spans) {
    // A gap is padding only if it is shorter than the alignment of what comes after it: the
    // field, or a record of its own that starts there, aligned to at most 8.
    const size_t align = s.Record != record && s.Start % 8 == 0 ? 8 : std::min(s.Size, size_t{8});
    if (s.Start > at && s.Start - at >= align) return static_cast<long>(at);
    at = std::max(at, s.Start + s.Size);
    record = s.Record;
  }
  return r.Size - at >= r.Align ? static_cast<long>(at) : -1;
}
}  // namespace

TEST(SimState, EveryRecordListsEveryField) {
  const Listed records[] = {
      Of("MatchState", Match),        Of("PlayerSlot", Slots[1]),      Of("BotWork", Slots[1].BotState),
      Of("Bullet", Projectiles.Bullets[1]),       Of("Bolt", Projectiles.Bolts[1]),            Of("Orb", Projectiles.Orbs[1]),
      Of("Rocket", Projectiles.Rockets[1]),       Of("Grenade", Projectiles.Grenades[1]),      Of("BloodDrop", Particles.Blood[1]),
      Of("Gib", Particles.Gibs[1]),             Of("PelletRecord", Shots.Pellets[1]),  Of("BulletRecord", Shots.BulletMarks[1]),
      Of("Casing", Shots.Casings[1]),       Of("MedPickup", Pickups.MedPickups[1]),  Of("WeaponPickup", Pickups.WeaponPickups[1]),
      Of("ArmourPickup", Pickups.ArmourPickups[1]), Of("AmmoPickup", Pickups.AmmoPickups[1]), Of("PowerUp", PowerUps.Quad),
      Of("AuraParticle", PowerUps.QuadAura[0]), Of("DoorRecord", Doors.DoorList[1]),  Of("ButtonRecord", Doors.ButtonList[1]),
      Of("FlagRecord", Flags[1]),     Of("ControlPoint", ControlPointSet.ControlPoints[1]), Of("Head", Heads[1]),
      Of("SpawnPoint", SpawnPoints[1]),
  };
  for (const Listed& r : records) EXPECT_EQ(FirstUnlistedByte(r), -1) << r.Name << " has a field its list leaves out";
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
