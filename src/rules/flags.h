#pragma once
// Capture the flag: each team's flag stands on its base; an enemy takes it by touching it and
// captures it at his own base while his own flag is home; it goes home when its carrier leaves
// play. Flag 1 is Green's, flag 2 Red's.
#include <cstdint>

#include "core/fields.h"

struct FlagSparkle {
  int32_t Brightness, X, Y, Drift;
};

struct FlagRecord {
  FlagSparkle Particles[100];
  int32_t Column, Row;  // the base whenever the flag is not carried
  uint8_t Carrier;      // slot carrying it, 0 at home
  int32_t BaseColumn, BaseRow;
};

template <typename V>
void Fields(V& v, FlagSparkle& p) {
  v("brightness", p.Brightness), v("x", p.X), v("y", p.Y), v("drift", p.Drift);
}
// The sparkles are pictures only; their draws show in the random state.
template <typename V>
void Fields(V& v, FlagRecord& f) {
  v("column", f.Column), v("row", f.Row), v("carrier", f.Carrier), v("basecolumn", f.BaseColumn);
  v("baserow", f.BaseRow);
  v.Drawn("particles", f.Particles);
}

extern FlagRecord Flags[3];

// Phase 18 of Capture the flag: home flags and bases drawn, then takes and captures.
void UpdateFlags();
// After the fighters are drawn: the flag on the back of a carrier seen on his feet.
void DrawCarriedFlags();
// Every frame: a flag whose carrier is out of play is home again at once.
void ReturnFlags();
// Projectile phase: the sparkle trail streaming behind a carrier.
void UpdateFlagSparkles();
// Match start: both flags at home.
void ClearFlagCarriers();
void ClearFlagBases();
void SetFlagBase(int team, int column, int row);
