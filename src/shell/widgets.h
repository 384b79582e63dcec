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
// Takes a waiting press of Escape: the screen goes back one.
bool EscapePressed();
// Back to the main menu with a sound.
void BackToMainMenu(const char* sound);
bool In(int32_t v, int32_t lo, int32_t hi);
// While one lives, the controls drawn see no pointer and no button: an open box holds the
// input, and the screen behind it is only drawn.
class PointerHeld {
 public:
  explicit PointerHeld(bool held);
  ~PointerHeld();
  PointerHeld(const PointerHeld&) = delete;
  PointerHeld& operator=(const PointerHeld&) = delete;

 private:
  bool Held;
  int32_t X, Y;
  bool Left, Right;
};
}  // namespace menu
