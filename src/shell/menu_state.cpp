/*
 * Holds the front end's shared variables and puts the main menu back to its starting values; the
 * list, slot and text entry variables are left as they were.
 */
#include "shell/menu_state.h"

int32_t MenuScreen = ScreenMainMenu;
int32_t MenuSlide = 90;
int32_t MenuSubSlide = 0;
int32_t MenuRow = 10;
int32_t ListSelection = 0;
int32_t ReplayListSelection = 0;
int32_t ListScroll = 0;
int32_t SlotChoice[MaxSlots + 1] = {};
int32_t SlotColour[MaxSlots + 1] = {};
int32_t RebindIndex = 0;
bool EditActive = false;
int32_t EditWhich = 0;
std::string EditBuffer;
MenuButton MainMenuButtons[5] = {};
bool ReplayNameFieldVisible = false;
int32_t ReplayNameFieldX = 0, ReplayNameFieldY = 0;

void SetMenuDefaults() {
  MenuScreen = ScreenMainMenu;
  MenuSlide = 90;
  MenuRow = 10;
  // Button 2, for instance, gets frame 6 and its centre at y 150 + 100 = 250.
  for (int b = 0; b < 5; ++b) MainMenuButtons[b] = MenuButton{250, 50, b, 3 * b, 320, 150 + 50 * b, true};
}
