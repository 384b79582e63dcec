// The score panel of the frame: names and frags best first, then the two team scores, every
// line's height scaled by how far the panel has unfolded.
#include <string>

#include "actors/slots.h"
#include "core/mathx.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "rules/score_panel.h"
#include "shell/bitmap_text.h"
#include "shell/passes.h"

void UpdateScorePanel() {
  MoveScorePanel();
  // The menus cover the replay behind them: no panel over a menu screen.
  if (InFrontEnd()) return;
  double f = PanelPos / 20.0;
  int n = Match.HumanCount + Match.ComputerCount;
  if (n > MaxSlots) n = MaxSlots;
  if (PanelPos > 0) {
    int32_t ranked[MaxSlots];
    RankByFrags(ranked);
    DrawText(279, Round(17 * f), 1, "Frags:");
    for (int k = 1; k <= n; ++k) {
      int s = ranked[k - 1];
      if (s < 1 || s > MaxSlots || Match.SlotKind[s] == SlotEmpty) continue;
      DrawTextRight(340, Round((15 * k + 20) * f), PlayerNames[s]);
      DrawTextRight(395, Round((15 * k + 21) * f), std::to_string(Slots[s].Frags));
    }
  }
  // Drawn folded too: at 0 the lines lie above the screen.
  DrawText(260, Round((15 * n + 40) * f), 1, "Team Frags:");
  DrawText(270, Round((15 * n + 55) * f), 0, "Green: " + std::to_string(Match.TeamScore[1]));
  DrawText(280, Round((15 * n + 70) * f), 2, "Red: " + std::to_string(Match.TeamScore[2]));
}
