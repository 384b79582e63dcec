#pragma once
// The fighters on screen: corner marks around the last attacker, bodies by pose, hands, armour
// badge and the weapon turned to the aim; the aiming marks; the status panels of the local
// players at the bottom of the screen. Drawing only reads the fighters.

#include "assets/suits.h"

struct PlayerSlot;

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
// Which fighters the fighter pass draws (DrawnFlag), for a frame whose pixels nobody sees: the
// flags' sparkles and the next frame's picture read them.
void MarkDrawnFighters();
// Front hands over the weapons and the carried flags.
void DrawFrontHands();
// By slot: a local player who aims with the pointer and sees its crosshair in place of the
// mark, handed over before the marks are drawn. Drawing only.
extern bool PointerAims[11];
// The mark 50 pixels along the aim of each local player who does not aim with the pointer.
void DrawAimingMarks();
// The crosshair of a player who aims with the pointer, put down with every picture (not with the
// frame, so it keeps up with the pointer): on the line of `p`'s shot as far out as the pointer,
// with the pointer itself shown where it strays from that line (behind the fighter, past the
// end of the range).
void DrawCrosshair(const PlayerSlot& p, int pointerX, int pointerY);
// Phase 20 (the frame leaves it out in the front end and under the replay-name field).
void DrawStatusPanels();
