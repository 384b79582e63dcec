#pragma once
// The score panel pass of the frame: its motion lives with the rules, its text is drawn here.
#include <cstdint>
#include <vector>

void UpdateScorePanel();
// The panel's lines top to bottom: a team's heading (Team 1 Green, 2 Red; Slot 0) or a fighter
// (Team 0). Free-for-all games list the fighters alone.
struct ScoreLine {
  int32_t Slot, Team;
};
std::vector<ScoreLine> ScoreLines();
// The last kills, captures and round ends at the top right, each for about three seconds.
void DrawKillMessages();
// Whether the kill messages show (and so age) this frame.
bool KillMessagesShown();
// [Graphic] names: every fighter in sight carries its name over its head, in its colour.
extern bool NameTags;
void DrawNameTags();
// With two players on one screen, each one's number in its colour on its fighter and panel.
void DrawLocalPlayerMarks();
