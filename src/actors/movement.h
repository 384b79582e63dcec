#pragma once
// Fighter actions and the movement step: walking in fixed steps, jumps, steering in the air,
// gravity, landing and bumping into walls, with the poses the drawing shows.
#include <cstdint>

#include "actors/tuning.h"
#include "core/vocabulary.h"

struct PlayerSlot;

// The movement part of an action (jumps, steps, steering) on any fighter record, in play or a
// scratch one; other codes change nothing.
void MovementAction(PlayerSlot& s, int32_t code);

// One frame of motion of a fighter record against the map grid; `frameCounter` paces the
// animation. The same steps move a fighter in play and a scratch one of the route analysis.
void MoveFighter(PlayerSlot& s, int32_t frameCounter);
// One frame of motion of the living fighter in slot 1..10.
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
