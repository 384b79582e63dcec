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
  // A fold started by the key would pull it one step in every frame.
  PanelDir = 0;
}

void MoveScorePanel() {
  if (PanelHold > 0) {
    --PanelHold;
    if (PanelHold == 1 && PanelPos == 20) PanelDir = -1;
  }
  PanelPos += PanelDir;
  if (PanelPos <= 0 && PanelDir < 0) {
    PanelPos = 0;
    PanelDir = 0;
  }
  if (PanelPos >= 20 && PanelDir != 0) {
    PanelPos = 20;
    PanelDir = 0;
    PanelHold = 150;
  }
}
