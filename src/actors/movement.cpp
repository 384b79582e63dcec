#include "actors/movement.h"

#include <algorithm>

#include "actors/slots.h"
#include "actors/tally.h"
#include "actors/tuning.h"
#include "core/mathx.h"
#include "core/vocabulary.h"
#include "world/grid.h"

AimOffset AimTable[66][21];

int Col(double x) { return Round(x) / CellSize; }
int Row(double y) { return Round((y - CellCentre) / CellSize); }

namespace {
// A fighter far outside a map that is open at its edge finds empty air, never memory past the grid.
int32_t Cell(int c, int r) { return MapCell(c, r, Empty); }
bool Carries(int c, int r) {
  int32_t v = Cell(c, r);
  return v == Platform || v == Wall;
}

bool CanLeaveGround(const PlayerSlot& s) { return !s.InAir && s.Pose != PoseTakingOff && s.Pose != PoseLanding; }

void TakeOff(PlayerSlot& s) {
  s.Pose = PoseTakingOff;
  s.VY = -JumpUpSpeed;
  s.Frame = 1;
}

void Step(PlayerSlot& s, int dir) {
  s.Pose = PoseWalking;
  if (s.Facing == -dir) {
    // A turn costs the step.
    s.Facing = dir;
    s.Frame = 1;
    return;
  }
  s.Frame += 1;
  s.X += WalkStep * dir;
  if (s.Frame > PoseFrames) s.Frame = 1;
}
}  // namespace

void MovementAction(PlayerSlot& s, int32_t code) {
  switch (code) {
    case ActionJump:
    case ActionJumpRight:
    case ActionJumpLeft:
      if (!CanLeaveGround(s)) return;
      if (code == ActionJumpRight) s.VX = SideJumpSpeed;
      if (code == ActionJumpLeft) s.VX = -SideJumpSpeed;
      TakeOff(s);
      s.InAir = true;
      return;
    case ActionStepRight:
    case ActionStepLeft:
      if (CanLeaveGround(s)) Step(s, code == ActionStepRight ? 1 : -1);
      return;
    case ActionSteerLeft:
      if (s.InAir && s.VX > -AirSteerLimit) {
        s.Facing = -1;
        s.VX -= AirSteer;
      }
      return;
    case ActionSteerRight:
      if (s.InAir && s.VX < AirSteerLimit) {
        s.Facing = 1;
        s.VX += AirSteer;
      }
      return;
    default: break;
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

void MoveFighter(PlayerSlot& s, int32_t frameCounter) {
  // 1..3.
  s.X += s.VX;
  s.Y += s.VY;
  if (s.X < LeftmostX) s.X = LeftmostX;
  if (s.X > RightmostX) s.X = RightmostX;
  s.InAir = true;
  // 4..6: every test takes its cells afresh from the current position, so one push moves the
  // cell a later test looks at.
  const int f = s.Facing;
  auto front = [&] { return (Round(s.X) + FrontFoot * f) / CellSize; };
  auto back = [&] { return (Round(s.X) - BackFoot * f) / CellSize; };
  if (s.VY >= 0 && (Carries(front(), Row(s.Y)) || Carries(back(), Row(s.Y)))) s.InAir = false;
  for (int foot = 0; foot < 2; ++foot) {
    int c = foot == 0 ? front() : back();
    if (Cell(c, Round((s.Y - HeadHeight) / CellSize)) == Wall && s.VY < 0) {
      s.Y += CeilingPushDown;
      s.VY = 0;
    }
  }
  auto upper = [&] { return Round((s.Y - UpperWallTest) / CellSize); };
  auto lower = [&] { return Round((s.Y - LowerWallTest) / CellSize); };
  // A walking step (no speed) is undone whole, so the walker stays on the walking grid.
  auto push = [&](double dir) {
    s.X += dir * (s.VX == 0 ? WalkStep : WallPushBack);
    s.VX = 0;
  };
  if (Cell(Round(s.X - HalfWidth) / CellSize, upper()) == Wall && s.VX <= 0) push(1);
  if (Cell(Round(s.X - HalfWidth) / CellSize, lower()) == Wall && s.VX <= 0) push(1);
  if (Cell(Round(s.X + HalfWidth) / CellSize, upper()) == Wall && s.VX >= 0) push(-1);
  if (Cell(Round(s.X + HalfWidth) / CellSize, lower()) == Wall && s.VX >= 0) push(-1);
  // 7.
  if (s.InAir) {
    s.VY += Gravity;
  } else {
    s.X = Round(s.X / WalkStep) * WalkStep;
    if (s.Pose == PoseRolling) {
      s.Frame = PoseFrames;
      s.Pose = PoseLanding;
    }
    s.VY = 0;
    s.VX = 0;
    s.Y = (Round(s.Y) / CellSize) * CellSize + FootLine;
  }
  // 8, 9.
  if (s.VY > TumbleSpeed && s.Pose != PoseTakingOff && s.Pose != PoseRolling) {
    s.Pose = PoseTakingOff;
    s.Frame = 1;
  }
  if (s.VY > MaxFallSpeed) s.VY = MaxFallSpeed;
  // 10. Animation: standing and take-off every other frame, landing counts down, a roll turns
  // with the facing.
  if (frameCounter % SlowAnimation == 0 && s.Pose < PoseLanding) s.Frame += 1;
  if (s.Pose == PoseLanding) s.Frame -= 1;
  if (s.Pose == PoseRolling) {
    s.Frame += s.Facing == -1 ? -1 : 1;
    if (s.Frame < 1) s.Frame += RollFrames;
  }
  if (s.Pose == PoseStanding && s.Frame > PoseFrames) s.Frame = 1;
  if (s.Pose == PoseTakingOff && s.Frame > PoseFrames) {
    s.Frame = 1;
    s.Pose = PoseRolling;
  }
  if (s.Pose == PoseLanding && s.Frame <= 0) {
    s.Frame = 1;
    s.Pose = PoseStanding;
  }
  if (s.Pose == PoseRolling && s.Frame > RollFrames) s.Frame = 1;
}

void MoveFighter(int slot) { MoveFighter(Slots[slot], Match.FrameCounter); }

void FighterLoop() {
  for (int i = 1; i <= MaxSlots; ++i) {
    if (!Slots[i].Alive) continue;
    if (Slots[i].Health < 1) FighterDeath(i);
    const double x = Slots[i].X, y = Slots[i].Y;
    MoveFighter(i);
    if (Slots[i].Alive) TallyMovement(i, Slots[i].X != x || Slots[i].Y != y);
  }
}

void BuildAimTable() {
  // The angle (130 - 2j) * pi / 128 is 130 - 2j steps of 256: read from the exact cosine table.
  for (int j = 0; j <= 65; ++j)
    for (int k = 0; k <= 20; ++k) AimTable[j][k] = AimOffset{SinStep(130 - 2 * j) * (k - 10), CosStep(130 - 2 * j) * (k - 10)};
}

int AimRow(int32_t aim) { return std::clamp(aim / 2, 0, 65); }
