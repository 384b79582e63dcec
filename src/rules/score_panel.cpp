#include "rules/score_panel.h"

int32_t PanelPos = 0;
int32_t PanelDir = 0;
int32_t PanelHold = 0;

void ToggleScorePanel() {
  if (PanelPos == 0) PanelDir = 1;
  else if (PanelPos == 20) PanelDir = -1;
}

void HoldScorePanelOpen() {
  PanelPos = 20;
  PanelHold = 150;
}
