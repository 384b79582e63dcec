#pragma once
// Fighter actions and the movement step: walking in fixed steps, jumps, steering in the air,
// gravity, landing and bumping into walls, with the poses the drawing shows.
#include <cstdint>

// One FighterActionCode (core/vocabulary.h); a computer player's jump ActionBotJump + 2k - 1
// goes right, + 2k left, at JumpSpeed[k].
void FighterAction(int slot, int32_t code);
inline constexpr double JumpSpeed[11] = {0, 0.0, 0.4, 0.8, 1.1, 1.4, 1.7, 2.0, 2.4, 2.9, 3.5};

// One frame of motion for a living fighter (slot 0 too, for the route analysis).
void MoveFighter(int slot);
// Phases 16 and 17: deaths, then movement, slot by slot.
void FighterLoop();

// Offsets d = k - 10 pixels along aim 2j, for the hands: (x, y) per row j 0..65, column k 0..20.
struct AimOffset {
  double X, Y;
};
extern AimOffset AimTable[66][21];
void BuildAimTable();
// The row of AimTable for an aim value; an aim outside 0..131 (a damaged replay) is held in.
int AimRow(int32_t aim);

// Cell tests of the movement: Col(x) = Round(x) div 10, Row(y) = Round((y - 5) / 10).
int Col(double x);
int Row(double y);
