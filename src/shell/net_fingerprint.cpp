/*
 * Feeds the versions, the tuning constants, the weapon and ammunition tables and the size of a
 * snapshot into one hash. A new constant or table field counts only once it is added here, unless
 * it changes the snapshot's size.
 */
#include "shell/net_fingerprint.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "actors/tuning.h"
#include "actors/weapon_tables.h"
#include "core/hash.h"
#include "platform/session.h"
#include "replay/sim_state.h"
#include "core/state.h"
#include "platform/surface.h"

uint64_t SimulationFingerprint() {
  StateHash h;
  h.Add(NetworkVersion);
  h.Bytes(FRAGFIELD_VERSION, std::strlen(FRAGFIELD_VERSION));
  // Cast to double so that one list can hold them all, whatever their own types.
  for (double v :
       {double(CellSize),      double(FootLine),        double(CellCentre),    double(LeftmostX),     double(RightmostX),
        double(FrontFoot),     double(BackFoot),        double(HeadHeight),    double(UpperWallTest), double(LowerWallTest),
        double(HalfWidth),     double(CeilingPushDown), double(WalkStep),      double(WallPushBack),  double(JumpUpSpeed),
        double(SideJumpSpeed), double(AirSteer),        double(AirSteerLimit), double(Gravity),       double(TumbleSpeed),
        double(MaxFallSpeed),  double(SlowAnimation),   double(PoseFrames),    double(RollFrames)})
    h.Add(v);
  // The tables' numbers and names (their addresses differ from run to run).
  auto text = [&h](const char* t) { h.Bytes(t, std::strlen(t) + 1); };
  for (const WeaponInfo& w : Weapons) {
    // Each text goes in with its closing zero, so "ab", "c" and "a", "bc" feed different bytes.
    text(w.Name), text(w.ShotSound), text(w.PickupPicture);
    for (int32_t v : {w.Ammo, w.MinAmmo, w.FireDelay, w.Hit.Damage, w.Hit.BloodDrops, w.PickupAmmo, w.Height, w.BackHand,
                      w.FrontHand, w.BotPreference, w.PickupValue})
      h.Add(v);
    h.Add(w.AimedByBots);
  }
  for (const AmmoInfo& a : AmmoKinds) text(a.Name), text(a.PickupPicture), h.Add(a.Cap), h.Add(a.PickupAmount);
  h.Add(OrbArcHit.Damage), h.Add(OrbArcHit.BloodDrops);
  Snapshot s;
  TakeSnapshot(s);
  // The length is hashed, not the contents, which depend on the moment. The background's pixels,
  // two bytes each, are taken off so that the picture's size does not count.
  h.Add(static_cast<uint64_t>(s.Bytes.size() - std::as_const(BackgroundSurface).Data().size() * sizeof(uint16_t)));
  // A test stands in for a machine of another build.
  if (const char* other = std::getenv("FRAGFIELD_TEST_OTHER_BUILD")) h.Bytes(other, std::strlen(other));
  return h.Value;
}
