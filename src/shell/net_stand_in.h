#pragma once
// The host's computer player for a seat whose machine left a network match: it plays the seat's
// fighter as the computer players do, but from outside the simulation, into the input the host
// gives for the seat. Every machine then plays and records that input as a player's, so the
// recording holds the fighter as it held it from the start and its format stays as it was.
#include <cstdint>

#include "core/fighters.h"

struct StandIn {
  bool On = false;
  BotWork Mind{};  // its memory from frame to frame, kept out of the match's state
  bool WasAlive = false;
  int32_t Skill = 3;
};

// The buttons and aim the stand-in gives `slot` for the next frame, from the match as it stands
// now; the match itself is left exactly as it was (its random draws too).
void StandInInput(int slot, StandIn& s, uint8_t& buttons, uint8_t& aim);
