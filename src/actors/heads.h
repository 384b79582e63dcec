#pragma once
// The heads of game type 5: dropped at a death, hopping in place, carried by enemies and banked
// at their own altar. Record 0 only swallows a drop when all 30 are in the arena.
#include <cstdint>

#include "core/fields.h"

inline constexpr int HeadPoolSize = 30;

struct Head {
  double Angle;  // 256-step units, kept in 0..256
  double Spin;
  double X, Y;
  double VY;
  int32_t Team;
  bool Active;
};

template <typename V>
void Fields(V& v, Head& h) {
  v("angle", h.Angle), v("spin", h.Spin), v("x", h.X), v("y", h.Y), v("vy", h.VY), v("team", h.Team);
  v("active", h.Active);
}

extern Head Heads[HeadPoolSize + 1];

// Moves, draws and hands out the heads (after the status panels, game type 5 only).
void UpdateHeads();
// Fighters carrying heads bank them at their team's altar cell, Green (team 1) first.
void BankHeads(int greenColumn, int greenRow, int redColumn, int redRow);
void ClearHeads();
