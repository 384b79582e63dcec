#pragma once
// The control points of "Points": a point belongs to the team that last touched it and scores
// for it every 165 frames while nobody stands on it. Numbered 1..ControlPointCount in map order.
#include <cstdint>

#include "core/fields.h"

inline constexpr int MaxControlPoints = 10;
inline constexpr int ControlPointTicks = 165;
// The pulse of a pad, by FrameCounter mod 10; the flag bases pulse the same way.
inline constexpr int PadFrames[10] = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0};

struct PointParticle {
  int32_t X, Y, Brightness;
};

struct ControlPoint {
  int32_t Column, Row;
  uint8_t Owner;  // 0 nobody, else a team
  int32_t Ticks;
  PointParticle Particles[30];
};

template <typename V>
void Fields(V& v, PointParticle& p) {
  v("x", p.X), v("y", p.Y), v("brightness", p.Brightness);
}
// The rising particles are pictures only; their draws show in the random state.
template <typename V>
void Fields(V& v, ControlPoint& p) {
  v("column", p.Column), v("row", p.Row), v("owner", p.Owner), v("ticks", p.Ticks);
  v.Drawn("particles", p.Particles);
}

struct ControlPointState {
  ControlPoint ControlPoints[MaxControlPoints + 1];
  int32_t ControlPointCount;
};
template <typename V>
void Fields(V& v, ControlPointState& c) {
  v("count", c.ControlPointCount), v("points", c.ControlPoints);
}
extern ControlPointState ControlPointSet;

void ClearControlPoints();
// A map's eleventh point and beyond are left out: the list holds ten.
void AddControlPoint(int column, int row);
// Phase 18: the pads.
void DrawControlPoints();
// Projectile phase: ownership, scoring and the rising particles.
void UpdateControlPoints();
