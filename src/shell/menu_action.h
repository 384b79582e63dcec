#pragma once
#include <cstdint>

// MenuAction codes. The main menu's buttons 0..4 carry the first five, the command line and the
// set-up screen's game rows the match starts (row r starts MenuStartFirst + r - 1).
enum MenuActionCode : int32_t {
  MenuOpenSetup = 0,  // 0..3 open a main-menu sub-screen
  MenuOpenNetwork = 1,
  MenuOpenOptions = 2,
  MenuOpenHelp = 3,
  MenuQuit = 4,
  MenuOpenEditor = 5,  // the map editor, on EditorStartName
  MenuFrontEnd = 98,
  MenuPlayReplay = 99,        // the selected replay
  MenuStartDeathMatch = 100,  // 100..106 start a local match
  MenuStartTeam = 101,
  MenuStartRailArena = 102,
  MenuStartCaptureTheFlag = 103,
  MenuStartRocketArena = 104,
  MenuStartPoints = 105,
  MenuStartHeads = 106,
  MenuStartPractice = 110,  // the newcomer's match on "practice", with hints
  MenuNetworkMatch = 120,
};
inline constexpr int32_t MenuStartFirst = MenuStartDeathMatch, MenuStartLast = MenuStartHeads;

// The one way the mode changes: menus, end-of-match buttons, Escape and the first tick call it.
void MenuAction(int32_t code);
void StartMatch();
// Game type of a local-match code MenuStartFirst..MenuStartLast.
int32_t GameTypeOfAction(int32_t code);
