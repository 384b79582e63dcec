/*
 * Runs the pads of the Points game: who owns each, when it scores, and how it and its particles
 * are drawn. Map set-up clears the list and adds points; then each frame draws the pads and
 * updates them, ownership before particles, so a pad's new owner colours its particles at once.
 */
#include "rules/control_points.h"

#include <cmath>

#include "core/fighters.h"
#include "core/components.h"
#include "core/random.h"
#include "core/state.h"

namespace {
// Found once, drawn every frame.
const SpriteName TakepPicture("takep");
}  // namespace

ControlPointState ControlPointSet = {};

namespace {
// A team outside Green and Red (a damaged replay's set-up) shows as nobody's.
int Shown(uint8_t owner) { return owner <= 2 ? owner : 0; }

uint16_t OwnerColour(uint8_t owner, int32_t b) {
  switch (Shown(owner)) {
    case 1: return Rgb565(0, b, 0);
    case 2: return Rgb565(b, 0, 0);
    default: return Rgb565(b, b, b);
  }
}

// Slots are tried in order, so the highest one on the pad wins. Each touch restarts the count,
// which then rises to 1; once the pad is left, 164 more frames bring the first score, and later
// ones follow every 165.
void TakeAndScore(ControlPoint& p) {
  for (int i = 1; i <= MaxSlots; ++i) {
    const PlayerSlot& s = Slots[i];
    // Whatever the slot's state: a fighter lying dead on the pad holds it too.
    if (std::fabs(10 * p.Column - s.X) < 10 && std::fabs(10 * p.Row - s.Y) < 15) {
      p.Owner = s.Team;
      p.Ticks = 0;
    }
  }
  if (p.Owner == 0) return;
  p.Ticks += 1;
  if (p.Ticks >= ControlPointTicks) {
    p.Ticks = 0;
    RaiseTeamScore(p.Owner, 1);
  }
}

void StepParticle(const ControlPoint& p, PointParticle& q) {
  if (q.Brightness == 0 && Random(15) == 0) {
    q.X = 10 * p.Column + Random(10);
    q.Y = 10 * p.Row + 9;
    q.Brightness = 255;
  }
  if (q.Brightness > 0) {
    q.Brightness -= Random(12);
    if (Random(3) != 0) q.Y -= 1;
  }
  // A new particle starts only at exactly 0, so one left below zero would stay dark for good.
  if (q.Brightness < 0) q.Brightness = 0;
  if (Random(3) != 0) q.X += Random(3) - 1;
  if (q.Brightness > 0) DXDraw1.Back.SetPixel(q.X, q.Y, OwnerColour(p.Owner, q.Brightness));
}
}  // namespace

void ClearControlPoints() {
  for (ControlPoint& p : ControlPointSet.ControlPoints) p = ControlPoint{};
  ControlPointSet.ControlPointCount = 0;
}

void AddControlPoint(int column, int row) {
  if (ControlPointSet.ControlPointCount >= MaxControlPoints) return;
  // Counting up first leaves entry 0 unused and numbers the points from 1.
  ControlPoint& p = ControlPointSet.ControlPoints[++ControlPointSet.ControlPointCount];
  p = ControlPoint{};
  p.Column = column;
  p.Row = row;
}

void DrawControlPoints() {
  const int a = PadFrames[Match.FrameCounter % 10];
  for (int i = 1; i <= ControlPointSet.ControlPointCount; ++i) {
    const ControlPoint& p = ControlPointSet.ControlPoints[i];
    // Five pulse frames per owner: at frame 13 a pad of team 2 shows 3 + 5 * 2 = 13.
    DXImageList1.Draw(DXDraw1.Back, TakepPicture, 10 * p.Column, 10 * p.Row, a + 5 * Shown(p.Owner));
  }
}

void UpdateControlPoints() {
  for (int i = 1; i <= ControlPointSet.ControlPointCount; ++i) {
    ControlPoint& p = ControlPointSet.ControlPoints[i];
    TakeAndScore(p);
    for (PointParticle& q : p.Particles) StepParticle(p, q);
  }
}
