#include "actors/movement.h"

#include <algorithm>

#include "actors/slots.h"
#include "actors/weapon_actions.h"
#include "core/mathx.h"
#include "core/vocabulary.h"
#include "world/grid.h"

AimOffset AimTable[66][21];

int Col(double x) { return Round(x) / 10; }
int Row(double y) { return Round((y - 5) / 10); }

namespace {
// A fighter far outside a map that is open at its edge finds empty air, never memory past the grid.
int32_t Cell(int c, int r) { return MapCell(c, r, Empty); }
bool Carries(int c, int r) {
  int32_t v = Cell(c, r);
  return v == Platform || v == Wall;
}

bool CanLeaveGround(const PlayerSlot& s) { return !s.InAir && s.Pose != 1 && s.Pose != 2; }

void TakeOff(PlayerSlot& s) {
  s.Pose = 1;
  s.VY = -5.0;
  s.Frame = 1;
}

void Step(PlayerSlot& s, int dir) {
  s.Pose = 4;
  if (s.Facing == -dir) {
    // A turn costs the step.
    s.Facing = dir;
    s.Frame = 1;
    return;
  }
  s.Frame += 1;
  s.X += 2.5 * dir;
  if (s.Frame > 6) s.Frame = 1;
}
}  // namespace

void FighterAction(int slot, int32_t code) {
  PlayerSlot& s = Slots[slot];
  if (!s.Alive && slot != 0 && code != ActionFire) return;
  switch (code) {
    case ActionJump:
    case ActionJumpRight:
    case ActionJumpLeft:
      if (!CanLeaveGround(s)) return;
      if (code == ActionJumpRight) s.VX = 1.6;
      if (code == ActionJumpLeft) s.VX = -1.6;
      TakeOff(s);
      s.InAir = true;
      return;
    case ActionStepRight:
    case ActionStepLeft:
      if (CanLeaveGround(s)) Step(s, code == ActionStepRight ? 1 : -1);
      return;
    case ActionSteerLeft:
      if (s.InAir && s.VX > -5) {
        s.Facing = -1;
        s.VX -= 0.25;
      }
      return;
    case ActionSteerRight:
      if (s.InAir && s.VX < 5) {
        s.Facing = 1;
        s.VX += 0.25;
      }
      return;
    case ActionFire:
      FireAction(slot);
      return;
    case ActionNextWeapon:
      if (s.Charge == 0) NextWeaponAction(slot);
      return;
    default:
      break;
  }
  if (code < ActionBotJump || code > ActionBotJumpLast || !CanLeaveGround(s)) return;
  // The bots' jumps leave InAir to the movement step.
  if (code > ActionBotJump) {
    if ((code - ActionBotJump) % 2 == 1) {
      s.VX = JumpSpeed[(code - ActionBotJump + 1) / 2];
      s.Facing = 1;
    } else {
      s.VX = -JumpSpeed[(code - ActionBotJump) / 2];
      s.Facing = -1;
    }
  }
  TakeOff(s);
}

void MoveFighter(int slot) {
  PlayerSlot& s = Slots[slot];
  // 1..3.
  s.X += s.VX;
  s.Y += s.VY;
  if (s.X < 5) s.X = 5;
  if (s.X > 637) s.X = 637;
  s.InAir = true;
  // 4..6: every test takes its cells afresh from the current position, so one push moves the
  // cell a later test looks at.
  const int f = s.Facing;
  auto front = [&] { return (Round(s.X) + 2 * f) / 10; };
  auto back = [&] { return (Round(s.X) - 4 * f) / 10; };
  if (s.VY >= 0 && (Carries(front(), Row(s.Y)) || Carries(back(), Row(s.Y)))) s.InAir = false;
  for (int foot = 0; foot < 2; ++foot) {
    int c = foot == 0 ? front() : back();
    if (Cell(c, Round((s.Y - 25) / 10)) == Wall && s.VY < 0) {
      s.Y += 1;
      s.VY = 0;
    }
  }
  auto upper = [&] { return Round((s.Y - 17) / 10); };
  auto lower = [&] { return Round((s.Y - 10) / 10); };
  // A walking step (no speed) is undone whole, so the walker stays on the 2.5 grid.
  auto push = [&](double dir) {
    s.X += dir * (s.VX == 0 ? 2.5 : 1);
    s.VX = 0;
  };
  if (Cell(Round(s.X - 5) / 10, upper()) == Wall && s.VX <= 0) push(1);
  if (Cell(Round(s.X - 5) / 10, lower()) == Wall && s.VX <= 0) push(1);
  if (Cell(Round(s.X + 5) / 10, upper()) == Wall && s.VX >= 0) push(-1);
  if (Cell(Round(s.X + 5) / 10, lower()) == Wall && s.VX >= 0) push(-1);
  // 7.
  if (s.InAir) {
    s.VY += 0.3;
  } else {
    s.X = Round(s.X / 2.5) * 2.5;
    if (s.Pose == 3) {
      s.Frame = 6;
      s.Pose = 2;
    }
    s.VY = 0;
    s.VX = 0;
    s.Y = (Round(s.Y) / 10) * 10 + 1;
  }
  // 8, 9.
  if (s.VY > 2 && s.Pose != 1 && s.Pose != 3) {
    s.Pose = 1;
    s.Frame = 1;
  }
  if (s.VY > 5) s.VY = 5;
  // 10. Animation.
  if (FrameCounter % 2 == 0 && s.Pose < 2) s.Frame += 1;
  if (s.Pose == 2) s.Frame -= 1;
  if (s.Pose == 3) {
    s.Frame += s.Facing == -1 ? -1 : 1;
    if (s.Frame < 1) s.Frame += 8;
  }
  if (s.Pose == 0 && s.Frame >= 7) s.Frame = 1;
  if (s.Pose == 1 && s.Frame >= 7) {
    s.Frame = 1;
    s.Pose = 3;
  }
  if (s.Pose == 2 && s.Frame <= 0) {
    s.Frame = 1;
    s.Pose = 0;
  }
  if (s.Pose == 3 && s.Frame >= 9) s.Frame = 1;
}

void FighterLoop() {
  for (int i = 1; i <= MaxSlots; ++i) {
    if (!Slots[i].Alive) continue;
    if (Slots[i].Health < 1) FighterDeath(i);
    MoveFighter(i);
  }
}

void BuildAimTable() {
  // The angle (130 - 2j) * pi / 128 is 130 - 2j steps of 256: read from the exact cosine table.
  for (int j = 0; j <= 65; ++j)
    for (int k = 0; k <= 20; ++k)
      AimTable[j][k] = AimOffset{SinStep(130 - 2 * j) * (k - 10), CosStep(130 - 2 * j) * (k - 10)};
}

int AimRow(int32_t aim) { return std::clamp(aim / 2, 0, 65); }
