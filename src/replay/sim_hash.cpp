/*
 * Boils the state of the simulation down to one 64-bit number, built from separate hashes of its
 * parts. Each part function starts a fresh StateHash, adds its fields in a fixed order and returns
 * the value; SimHash then adds those values in the order of the Parts table. The functions only
 * read the game's shared state, so it must stand still while they run. Two runs can be compared
 * only if both add the same fields in the same order.
 */
#include "replay/sim_hash.h"

#include "actors/heads.h"
#include "actors/slots.h"
#include "actors/weapons.h"
#include "core/hash.h"
#include "core/random.h"
#include "core/state.h"
#include "effects/particles.h"
#include "effects/projectiles.h"
#include "rules/control_points.h"
#include "rules/flags.h"
#include "world/doors.h"
#include "world/grid.h"
#include "world/pickups.h"
#include "world/powerups.h"
#include "world/spawn_points.h"

namespace {
uint64_t Match() {
  StateHash h;
  h.Add(FrameCounter);
  h.Add(GameType);
  h.Add(HumanCount);
  h.Add(ComputerCount);
  h.Add(SlotKind);
  h.Add(TeamScore);
  h.Add(ArenaWeapons);
  return h.Value;
}

// Every draw of the match moves it, so one draw too many or too few shows at once.
uint64_t RandomState() {
  StateHash h;
  h.Add(RandState());
  return h.Value;
}

uint64_t Fighters() {
  StateHash h;
  // Slots count from 1, so index 0 is skipped. Every slot from 1 to MaxSlots goes in, whether or
  // not a fighter uses it, so the unused ones must agree as well.
  for (int i = 1; i <= MaxSlots; ++i) {
    const PlayerSlot& s = Slots[i];
    h.Add(s.Skill), h.Add(s.Heads), h.Add(s.Colour), h.Add(s.HitTimer), h.Add(s.HitBy), h.Add(s.Team);
    for (const auto& m : s.MarkerTrail) h.Add(m);
    // BotState is left out: it is the computer player's own mind, which draws on InputRandom
    // and whose choices reach the match only through the recorded inputs.
    h.Add(s.Ammo), h.Add(s.HasWeapon);
    h.Add(s.VX), h.Add(s.VY), h.Add(s.X), h.Add(s.Y);
    h.Add(s.ShotSound), h.Add(s.InAir), h.Add(s.Alive), h.Add(s.Armour), h.Add(s.Frags), h.Add(s.Killer);
    h.Add(s.Charge), h.Add(s.Weapon), h.Add(s.Health);
    h.Add(s.TraceEndX), h.Add(s.TraceEndY), h.Add(s.TraceStartX), h.Add(s.TraceStartY);
    h.Add(s.FireDelay), h.Add(s.Aim), h.Add(s.Facing), h.Add(s.Pose), h.Add(s.Frame);
  }
  return h.Value;
}

// The sparkles and pad particles are pictures only; their draws show in the random state.
uint64_t FlagsAndPoints() {
  StateHash h;
  // Flags[1] and Flags[2] are the two hashed; index 0 is left out.
  for (int t = 1; t <= 2; ++t) {
    const FlagRecord& f = Flags[t];
    h.Add(f.Column), h.Add(f.Row), h.Add(f.Carrier), h.Add(f.BaseColumn), h.Add(f.BaseRow);
  }
  h.Add(ControlPointCount);
  // The loop takes all that ControlPoints holds and does not stop at ControlPointCount, so both
  // the count and the records have to match.
  for (const ControlPoint& p : ControlPoints) h.Add(p.Column), h.Add(p.Row), h.Add(p.Owner), h.Add(p.Ticks);
  return h.Value;
}

// Both grids go in row by row and whole, so a single cell that differs between two runs shows up
// in this part.
uint64_t Arena() {
  StateHash h;
  for (const auto& row : MapGridStore) h.Add(row);
  for (const auto& row : TranslucentMark) h.Add(row);
  h.Add(SpawnPointCount);
  for (const SpawnPoint& p : SpawnPoints) h.Add(p.X), h.Add(p.Y);
  return h.Value;
}

uint64_t DoorsAndButtons() {
  StateHash h;
  h.Add(DoorCount), h.Add(ButtonCount);
  for (const DoorRecord& d : DoorList) {
    h.Add(d.FullyOpen), h.Add(d.Opening), h.Add(d.Motion), h.Add(d.X), h.Add(d.Y), h.Add(d.Length);
    h.Add(d.Hold), h.Add(d.Wait), h.Add(d.OpensOnApproach), h.Add(d.ClosesByItself);
  }
  for (const ButtonRecord& b : ButtonList) {
    h.Add(b.X), h.Add(b.Y), h.Add(b.Kind), h.Add(b.PressTimer), h.Add(b.Mount), h.Add(b.Door);
    h.Add(b.CanOpen), h.Add(b.CanClose);
  }
  return h.Value;
}

// Adds to the caller's hash instead of returning one, so both power-ups put the same fields, in
// the same order, into the hash of the items.
void AddPowerUp(StateHash& h, const PowerUp& p) {
  h.Add(p.AnimFrame), h.Add(p.X), h.Add(p.Y), h.Add(p.Taken), h.Add(p.Present), h.Add(p.Countdown);
  h.Add(p.EffectTimer), h.Add(p.Holder);
}

uint64_t Items() {
  StateHash h;
  AddPowerUp(h, Quad);
  AddPowerUp(h, God);
  // The glow's lives decide which frames draw random numbers.
  for (const AuraParticle& a : QuadAura) h.Add(a.X), h.Add(a.Y), h.Add(a.Life);
  for (const AuraParticle& a : GodAura) h.Add(a.X), h.Add(a.Y), h.Add(a.Life);
  h.Add(MedPickupCount), h.Add(WeaponPickupCount), h.Add(ArmourPickupCount), h.Add(AmmoPickupCount);
  for (const MedPickup& p : MedPickups) h.Add(p.Amount), h.Add(p.Countdown), h.Add(p.X), h.Add(p.Y), h.Add(p.Present);
  for (const WeaponPickup& p : WeaponPickups) h.Add(p.Weapon), h.Add(p.Countdown), h.Add(p.X), h.Add(p.Y), h.Add(p.Present);
  for (const ArmourPickup& p : ArmourPickups)
    h.Add(p.Phase), h.Add(p.Kind), h.Add(p.Countdown), h.Add(p.X), h.Add(p.Y), h.Add(p.Present);
  for (const AmmoPickup& p : AmmoPickups)
    h.Add(p.Phase), h.Add(p.Kind), h.Add(p.Countdown), h.Add(p.X), h.Add(p.Y), h.Add(p.Present);
  return h.Value;
}

// Unlike the pools below, every head is added with its Active flag, even one not in use. Stale
// values in an idle head therefore count, and two runs must agree on them too.
uint64_t HeadsPool() {
  StateHash h;
  for (const Head& x : Heads) h.Add(x.Angle), h.Add(x.Spin), h.Add(x.X), h.Add(x.Y), h.Add(x.VY), h.Add(x.Team), h.Add(x.Active);
  return h.Value;
}

// Pools: only the records in use, with their numbers. A match start clears the flags and
// leaves the rest of a record as it was, which no later frame reads.
uint64_t Shots() {
  StateHash h;
  // A pellet record is in use while its Timer is above 0. The bullet marks have no such test, and
  // all of them go in.
  for (const PelletRecord& p : Pellets)
    if (p.Timer > 0) h.Add(p.Count), h.Add(p.X), h.Add(p.Y), h.Add(p.Timer);
  for (const BulletRecord& b : BulletMarks) h.Add(b.X), h.Add(b.Y), h.Add(b.Timer);
  for (int i = 1; i <= CasingPoolSize; ++i) {
    const Casing& c = Casings[i];
    if (!c.Active) continue;
    // The index is part of the hash, so a casing in place 3 on one side and place 4 on the other
    // makes a difference even when their fields are equal.
    h.Add(i), h.Add(c.X), h.Add(c.Y), h.Add(c.VX), h.Add(c.VY), h.Add(c.SpinStep), h.Add(c.SpinFrame);
  }
  return h.Value;
}

// Drops and gibs share one hash, drops first. Idle records are skipped, so what an earlier use
// left in them has no effect.
uint64_t BloodAndGibs() {
  StateHash h;
  for (int i = 1; i <= BloodPoolSize; ++i) {
    const BloodDrop& d = Blood[i];
    if (d.Active) h.Add(i), h.Add(d.X), h.Add(d.Y), h.Add(d.VX), h.Add(d.VY), h.Add(d.Life);
  }
  for (int i = 1; i <= GibPoolSize; ++i) {
    const Gib& g = Gibs[i];
    if (g.Active) h.Add(i), h.Add(g.X), h.Add(g.Y), h.Add(g.VX), h.Add(g.VY), h.Add(g.Angle), h.Add(g.Sprite);
  }
  return h.Value;
}

void AddTrail(StateHash& h, const TrailPoint& t) { h.Add(t.X), h.Add(t.Y), h.Add(t.Brightness); }

// Goes through the five pools one after another into a single hash, each from index 1. Trail
// points belong to their projectile: all of them are added when it is in use and none when it is
// not.
uint64_t Projectiles() {
  StateHash h;
  for (int i = 1; i <= BulletPoolSize; ++i) {
    const Bullet& b = Bullets[i];
    if (!b.Active) continue;
    h.Add(i), h.Add(b.Owner), h.Add(b.LaunchFlag), h.Add(b.VX), h.Add(b.VY), h.Add(b.X), h.Add(b.Y);
    h.Add(b.Impact), h.Add(b.DrawAngle);
  }
  for (int i = 1; i <= BoltPoolSize; ++i) {
    const Bolt& b = Bolts[i];
    if (!b.Active) continue;
    h.Add(i), h.Add(b.Owner), h.Add(b.LaunchFlag), h.Add(b.X), h.Add(b.Y), h.Add(b.VX), h.Add(b.VY);
    for (const TrailPoint& t : b.Trail) AddTrail(h, t);
  }
  for (int i = 1; i <= OrbPoolSize; ++i) {
    const Orb& o = Orbs[i];
    if (!o.Active) continue;
    h.Add(i), h.Add(o.Owner), h.Add(o.X), h.Add(o.Y), h.Add(o.VX), h.Add(o.VY), h.Add(o.Age);
    for (const TrailPoint& t : o.Sparks) AddTrail(h, t);
  }
  for (int i = 1; i <= RocketPoolSize; ++i) {
    const Rocket& r = Rockets[i];
    // A rocket stays in use after its flight while its blast runs: Flying false with BlastFrame 2
    // is still hashed, and only Flying false with BlastFrame 0 is skipped. Grenades follow the
    // same rule.
    if (!r.Flying && r.BlastFrame == 0) continue;
    h.Add(i), h.Add(r.LaunchFlag), h.Add(r.Owner), h.Add(r.DrawAngle), h.Add(r.BlastKind), h.Add(r.BlastFrame);
    for (const TrailPoint& t : r.Smoke) AddTrail(h, t);
    h.Add(r.X), h.Add(r.Y), h.Add(r.VX), h.Add(r.VY), h.Add(r.Flying);
  }
  for (int i = 1; i <= GrenadePoolSize; ++i) {
    const Grenade& g = Grenades[i];
    if (!g.Flying && g.BlastFrame == 0) continue;
    h.Add(i), h.Add(g.LaunchFlag), h.Add(g.Owner), h.Add(g.DrawAngle), h.Add(g.BlastKind), h.Add(g.Fuse);
    h.Add(g.BlastFrame);
    for (const TrailPoint& t : g.Smoke) AddTrail(h, t);
    h.Add(g.X), h.Add(g.Y), h.Add(g.VX), h.Add(g.VY), h.Add(g.Flying);
  }
  return h.Value;
}

// Each row pairs a name with the function that hashes that part. The order of the rows is the
// order SimHash adds them in, so moving one changes what goes into the total.
const SimHashPart Parts[] = {
    {"match", Match},       {"random", RandomState}, {"fighters", Fighters},   {"arena", Arena},
    {"doors", DoorsAndButtons}, {"items", Items},    {"heads", HeadsPool},     {"shots", Shots},
    {"blood and gibs", BloodAndGibs}, {"projectiles", Projectiles}, {"flags and control points", FlagsAndPoints},
};
}  // namespace

// The count comes from the table's size, now 11, so a new row is included without another change.
int SimHashPartCount() { return static_cast<int>(sizeof Parts / sizeof Parts[0]); }
// The index must lie between 0 and SimHashPartCount() - 1; it is not checked here.
const SimHashPart& SimHashPartAt(int i) { return Parts[i]; }

// A hash of the part hashes. When two totals differ, comparing the parts one by one through
// SimHashPartAt tells which of them went apart.
uint64_t SimHash() {
  StateHash h;
  for (const SimHashPart& p : Parts) h.Add(p.Hash());
  return h.Value;
}
