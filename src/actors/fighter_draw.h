#pragma once
// The fighters on screen: corner marks around the last attacker, bodies by pose, hands, armour
// badge and the weapon turned to the aim; the aiming marks; the status panels of the local
// players at the bottom of the screen. Drawing only reads the fighters.

#include "assets/suits.h"

extern bool DrawnFlag[11];  // which fighters the fighter pass drew this frame

// The colour row a fighter is drawn in: in a free-for-all game its slot's own suit, in a game of
// teams its team's colour. Drawing only; the slot's stored colour stays as the set-up gave it.
int SuitRow(int slot);
// The same colour for text and marks: names, kill messages, the score panel, the status panel.
SuitColour FighterColour(int slot);

// Corner marks around the last attacker of every fighter whose hit mark still runs.
void DrawHitMarks();
// The fighter pass: every living fighter in sight.
void DrawFighters();
// Front hands over the weapons and the carried flags.
void DrawFrontHands();
// The pointer of a local player who aims with it, by slot, handed over before the marks are
// drawn (On false for the others). Drawing only.
struct AimPointer {
  bool On;
  int X, Y;
};
extern AimPointer AimPointers[11];
// The mark of each local player: 50 pixels along the aim, or for a player who aims with the
// pointer a crosshair on the shot's line as far out as the pointer, with the pointer itself shown
// where it strays from that line (behind the fighter, past the end of the range).
void DrawAimingMarks();
// Phase 20 (the frame leaves it out in the front end and under the replay-name field).
void DrawStatusPanels();
