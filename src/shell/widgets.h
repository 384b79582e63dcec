#pragma once
// The pieces every screen of the front end draws with.
#include <cstdint>

namespace menu {
// round(amplitude * sin^2(degrees)): the glide of sliding elements.
int32_t Glide(int32_t amplitude, int32_t degrees);
// Style 2 while pressed, 1 under the mouse, 0 otherwise.
int32_t PressStyle(bool over);
// A caption on the bottom line whose hit area runs from `left` to `right`; true on a click.
bool BottomButton(int32_t x, int32_t left, int32_t right, const char* caption);
// Back to the main menu with a sound.
void BackToMainMenu(const char* sound);
bool In(int32_t v, int32_t lo, int32_t hi);
}  // namespace menu
