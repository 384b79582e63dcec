#include "bots/line_of_fire.h"

#include <algorithm>
#include <cmath>

#include "actors/weapon_tables.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "effects/shots.h"
#include "world/sight_line.h"

namespace {
// Half a body across the way a shot goes, and a little to spare.
constexpr double BodyReach = 16;
// Frames of a slow shot's flight worth looking ahead, and how far a fighter strays each frame
// from walking straight on.
constexpr double LongestFlight = 40;
// The distance up to which a shot that flies mostly finds its target; 0 for the traces.
constexpr double SureRange[WeaponCount] = {110, 90, 0, 0, 0, 0, 0, 150, 200, 0};
constexpr double Unsureness = 1.5;

// How far a trace's way widens for each pixel it runs: the pellets' fan.
double Widening(int32_t weapon) {
  switch (weapon) {
    case Shotgun:
    case MachineGun: return 0.09;
    case DoubleShotgun:
    case SpinningGun: return 0.16;
    default: return 0.03;
  }
}
// A trace along (ux, uy) passes the team mate at (mx, my) from the muzzle, where he stands or
// where this frame's step takes him, no wall between. A miss flies on past the target, so the
// way has no end short of the wall.
bool TraceMeets(const PlayerSlot& s, const PlayerSlot& m, double mx, double my, double ux, double uy, double widen) {
  for (int step = 0; step <= 2; step += 2) {
    const double x = mx + step * m.VX, y = my + step * m.VY, along = x * ux + y * uy;
    if (along <= 0 || std::abs(x * uy - y * ux) >= BodyReach + widen * along) continue;
    if (ClearLine(s.X, s.Y - 17, s.X + ux * along, s.Y - 17 + uy * along)) return true;
  }
  return false;
}

// A shot that flies and a team mate walking on as he goes come close on the shot's way, before a wall
// stops it: the nearest they come, and how unsure that is the longer it takes.
bool SlowShotMeets(const PlayerSlot& s, const PlayerSlot& m, double mx, double my, double ux, double uy) {
  const double speed = ShotSpeed[s.Weapon];
  const double wx = m.VX - speed * ux, wy = m.VY - speed * uy, w2 = wx * wx + wy * wy;
  const double frames = w2 > 0 ? std::clamp(-(mx * wx + my * wy) / w2, 0.0, LongestFlight) : 0;
  const double dx = mx + wx * frames, dy = my + wy * frames;
  const double reach = BodyReach + Unsureness * frames;
  if (dx * dx + dy * dy >= reach * reach) return false;
  return ClearLine(s.X, s.Y - 17, s.X + ux * speed * frames, s.Y - 17 + uy * speed * frames);
}
}  // namespace

bool MateInTheWay(int slot, const PlayerSlot& target, int32_t aim) {
  const PlayerSlot& s = Slots[slot];
  // The shot leaves as the fighter will turn the aim asked for; a copy, so nothing changes.
  PlayerSlot aimed = s;
  aimed.Aim = aim;
  double ux = 0, uy = 0;
  AimDirection(aimed, 0, ux, uy);
  const bool bursts = s.Weapon == RocketLauncher || s.Weapon == OrbCannon;
  const bool flies = IsWeapon(s.Weapon) && ShotSpeed[s.Weapon] > 0;
  const bool slow = bursts || (flies && ShotSpeed[s.Weapon] < 5);
  const double widen = IsWeapon(s.Weapon) ? Widening(s.Weapon) : 0.03;
  // A shot that flies on past a miss goes across the arena into whoever comes: with team mates
  // in the match it is fired only from close enough to hit.
  const double range = std::hypot(target.X - s.X, target.Y - s.Y);
  const bool far = IsWeapon(s.Weapon) && SureRange[s.Weapon] > 0 && range > SureRange[s.Weapon];
  for (int t = 1; t <= MaxSlots; ++t) {
    const PlayerSlot& m = Slots[t];
    if (t == slot || m.Team != s.Team || (!m.Alive && Match.SlotKind[t] == SlotEmpty)) continue;
    // One waiting to come back counts too: a slow shot is still flying when he does.
    if (far) return true;
    if (!m.Alive) continue;
    if (bursts && std::abs(m.X - target.X) < 45 && std::abs(m.Y - target.Y) < 45) return true;
    // Close in front a team mate walks into a slow shot before it is past.
    if (slow && InFront(s, m.X - s.X) && std::abs(m.X - s.X) < 70 && std::abs(m.Y - s.Y) < 40) return true;
    // From the muzzle to the middle of the team mate's body.
    const double mx = m.X - s.X, my = (m.Y - 11.5) - (s.Y - 17);
    if (flies ? SlowShotMeets(s, m, mx, my, ux, uy) : TraceMeets(s, m, mx, my, ux, uy, widen)) return true;
  }
  return false;
}
