#pragma once
// Frame passes whose subsystems are still to come; each moves to its own folder when built.
void RunBot(int slot);
void UpdateScorePanel();
