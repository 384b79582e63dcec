#pragma once
#include <cstdint>

// The team score panel unfolds from the top edge: 0 folded away, 20 fully open.
extern int32_t PanelPos;
extern int32_t PanelDir;   // +1 unfolding, -1 folding, 0 still
extern int32_t PanelHold;  // frames the open panel stays before it folds by itself

// Key 192: unfold a folded panel, fold an open one; in between nothing.
void ToggleScorePanel();
// Match over or an exhausted replay: held fully open.
void HoldScorePanelOpen();
// One frame of motion: unfold or fold a step, count the hold down, fold by itself after it.
void MoveScorePanel();
