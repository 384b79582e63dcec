/*
 * Picks what each game type draws and scores in a frame, by Match.GameType, and draws the markers
 * over human fighters. Heads borrows the flag bases as places for its altars, so they must be set
 * for that type too.
 */
#include "rules/game_types.h"

#include "core/fighters.h"
#include "actors/heads.h"
#include "core/components.h"
#include "core/mathx.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "rules/control_points.h"
#include "rules/flags.h"

namespace {
// Found once, drawn every frame.
const SpriteName TakepPicture("takep");
const SpriteName AltarsPicture("altars");
const SpriteName Team1Picture("team1");
const int AltarFrames[16] = {1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1};

// The altar of a team stands on its flag base.
void DrawAltars() {
  Surface& screen = DXDraw1.Back;
  for (int t = 1; t <= 2; ++t) {
    const int c = Flags[t].BaseColumn, r = Flags[t].BaseRow;
    DXImageList1.Draw(screen, TakepPicture, 10 * c, 10 * r, PadFrames[Match.FrameCounter % 10] + 5 * t);
    // The table counts from 1 and the pictures from 0; team 1 uses 0 to 7, team 2 uses 8 to 15.
    DXImageList1.Draw(screen, AltarsPicture, 10 * c, 10 * r - 13, AltarFrames[Match.FrameCounter % 16] - 1 + 8 * (t - 1));
  }
}
}  // namespace

void GameTypeObjects() {
  if (Match.GameType == GameCaptureTheFlag) UpdateFlags();
  if (Match.GameType == GamePoints) DrawControlPoints();
  if (Match.GameType == GameHeads) {
    DrawAltars();
    BankHeads(Flags[1].BaseColumn, Flags[1].BaseRow, Flags[2].BaseColumn, Flags[2].BaseRow);
  }
}

void FlagParticlesAndControlPoints() {
  // Needs no game type test: without a carrier it does nothing.
  UpdateFlagSparkles();
  if (Match.GameType == GamePoints) UpdateControlPoints();
}

void DrawHumanMarkers() {
  for (int i = 1; i <= MaxSlots; ++i) {
    PlayerSlot& s = Slots[i];
    auto& trail = s.MarkerTrail;
    // Oldest place first: after the shift, entry 0 holds the place of four calls ago. Dead
    // fighters' trails move on too.
    for (int k = 0; k < 4; ++k) {
      trail[k][0] = trail[k + 1][0];
      trail[k][1] = trail[k + 1][1];
    }
    trail[4][0] = Round(s.X) - 4;
    trail[4][1] = Round(s.Y) - 38;
    if (s.Alive && Match.SlotKind[i] == SlotHuman) DXImageList1.Draw(DXDraw1.Back, Team1Picture, trail[0][0], trail[0][1], 0);
  }
}
