#pragma once
// A straight line of sight across the arena, as the computer players and the shot tally judge
// it: it reads only the grid, so it decides nothing a replay does not repeat.

// Nothing but empty cells on the line between the two points (100 samples).
bool ClearLine(double x1, double y1, double x2, double y2);
// The line both ways at about the cost of one: `there` as ClearLine(x1, y1, x2, y2) says,
// `back` as ClearLine(x2, y2, x1, y1) says.
void ClearLineBothWays(double x1, double y1, double x2, double y2, bool& there, bool& back);
