#pragma once
// The front end's screens and the pieces they share.
#include <cstdint>
#include <string>
#include <vector>

// Draws and runs the current screen over the dimmed replay; called by the tick in the front end.
void RunMenu();

// The .kvr files of "replays" into ReplayList entries 1..199; entry 0 stays "last.kvr". A missing
// folder throws InOutError and leaves the list as it was.
void ListReplays();
inline constexpr int MaxListedReplays = 199;

// Starts what the set-up screen describes: row 0 watches replay `index`, rows 1..7 play the game
// of that row on map `index`.
void PlayTransition(int32_t row, int32_t index);

// Opens the text entry box on `start` (the name as it is).
void OpenTextEntry(const std::string& start);
// One frame of the text entry box: "" while it stays open, the typed text on Ok or Enter,
// `cancelValue` on Cancel or Escape (and on Ok with nothing typed). EditActive is true while
// it is open.
std::string TextEntryBox(int32_t x, int32_t y, const std::string& title, const std::string& cancelValue);
// The longest name the box takes: with ".kvr" it stays a short file name.
inline constexpr size_t MaxEditLength = 24;
// The box is this wide from its left edge at x = 220, and so is the longest text typed into it.
inline constexpr int32_t EditBoxWidth = 200;

// A key code as the help screen writes it ("A", "Space", "Key 222"); 0 is unbound.
std::string KeyName(int32_t key);

// The options screen's table of every key of the three sets by name; a click on one waits for
// the key that replaces it, as its icon does. Top left at (x, y).
void BoundKeysTable(int32_t x, int32_t y);

void SetupScreen();
void OptionsScreen();
void HelpScreen();
