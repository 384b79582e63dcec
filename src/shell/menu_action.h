#pragma once
#include <cstdint>

// The one way the mode changes: menus, end-of-match buttons, Escape and the first tick call it.
//   0..3 open a main-menu sub-screen, 4 quit, 98 front end, 99 play the selected replay,
//   100..106 start a local match (DeathMatch, Team Game, Rail Arena, Capture the flag,
//   Rocket Arena, Points, type 5), 120 network match.
void MenuAction(int32_t code);
void StartMatch();
// Game type of a local-match code 100..106.
int32_t GameTypeOfAction(int32_t code);
