#pragma once
// The front-end screens: what tests and the rest of the shell reach of them.
#include <cstdint>
#include <string>
#include <vector>

// The .kvr files of "replays" into ReplayList entries 1..199; entry 0 stays "last.kvr". A missing
// folder throws InOutError and leaves the list as it was.
void ListReplays();
inline constexpr int MaxListedReplays = 199;

// Starts what the set-up screen describes: row 0 watches replay `index`, rows 1..7 play the game
// of that row on map `index`. A start that fails is reported and the front end comes back.
void PlayTransition(int32_t row, int32_t index);

// A key code as the help and options screens write it ("A", "Space", "Key 222"); 0 is unbound.
std::string KeyName(int32_t key);

// The screens of the front end, run by RunMenu.
void SetupScreen();
void OptionsScreen();
void HelpScreen();

// Pieces the screens share.
namespace menu {
// round(amplitude * sin^2(degrees)), the glide of the main-menu buttons.
int32_t Glide(int32_t amplitude, int32_t degrees);
// Style 2 while pressed, 1 under the mouse, 0 otherwise.
int32_t PressStyle(bool over);
// A caption at the bottom right or left ("Ok", "Cancel", "Save") that reacts to the mouse;
// true on a click.
bool BottomButton(int32_t x, int32_t left, int32_t right, const char* caption);
// Back to the main menu with the given sound.
void BackToMainMenu(const char* sound);
}  // namespace menu
