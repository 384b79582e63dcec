#pragma once
// The front end's state: screens, slide counters, the set-up choices and the text entry box.
#include <cstdint>
#include <string>

#include "core/state.h"

// The front end's screens as MenuScreen holds them: the main menu; its button for a sub-screen
// gliding out (leaving for it); the sub-screen itself, ScreenOpened after its leaving code.
enum MenuScreenCode : int32_t {
  ScreenMainMenu = 1,
  ScreenLeavingForSetup = 2,  // 2..5 in the order of MenuOpenSetup..MenuOpenHelp
  ScreenLeavingForNetwork = 3,
  ScreenLeavingForOptions = 4,
  ScreenLeavingForHelp = 5,
  ScreenSetup = 12,
  ScreenNetwork = 13,  // opens the connection dialog at once
  ScreenOptions = 14,
  ScreenHelp = 15,
};
inline constexpr int32_t ScreenOpened = ScreenSetup - ScreenLeavingForSetup;
extern int32_t MenuScreen;  // a MenuScreenCode
extern int32_t MenuSlide;   // 90 on entering a screen, down by 2 per tick
extern int32_t MenuSubSlide;
extern int32_t MenuRow;              // 0 replays, 1..6 game types, 10 none
extern int32_t ListSelection;        // the map list's chosen row (50 + entry), 0 none
extern int32_t ReplayListSelection;  // the replay list's, on its own
extern int32_t ListScroll;
extern int32_t SlotChoice[MaxSlots + 1];  // 0 empty, 1/2 local players, 3..7 computer of skill 1..5
extern int32_t SlotColour[MaxSlots + 1];
extern int32_t RebindIndex;
extern bool EditActive;
extern int32_t EditWhich;
extern std::string EditBuffer;

struct MenuButton {
  int32_t Width, Height, Action, Frame, CenterX, CenterY;
  bool Visible;
};
extern MenuButton MainMenuButtons[5];
void SetMenuDefaults();

// The end-of-match replay-name field.
extern bool ReplayNameFieldVisible;
extern int32_t ReplayNameFieldX, ReplayNameFieldY;
