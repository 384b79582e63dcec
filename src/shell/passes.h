#pragma once
// The score panel pass of the frame: its motion lives with the rules, its text is drawn here.
void UpdateScorePanel();
