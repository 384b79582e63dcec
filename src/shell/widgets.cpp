// The pieces every screen of the front end draws with.
#include "shell/widgets.h"

#include <cmath>

#include "core/components.h"
#include "core/state.h"
#include "platform/key_codes.h"
#include "shell/bitmap_text.h"
#include "shell/menu_focus.h"
#include "shell/menu_state.h"

namespace menu {
int32_t Glide(int32_t amplitude, int32_t degrees) {
  // Drawing only: the slide curve never reaches the simulation.
  double s = std::sin(degrees * M_PI / 180.0);
  return static_cast<int32_t>(std::nearbyint(amplitude * s * s));
}

int32_t PressStyle(bool over) { return over ? (MouseLeft ? 2 : 1) : 0; }

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool BottomButton(int32_t x, int32_t left, int32_t right, const char* caption) {
  const bool over = In(MouseX, left, right) && MouseY >= 466;
  Offer(left, 466, right, 479);
  DrawText(x, 478, PressStyle(over), caption);
  return over && MouseLeft;
}

PointerHeld::PointerHeld(bool held) : Held(held), X(MouseX), Y(MouseY), Left(MouseLeft), Right(MouseRight) {
  if (!held) return;
  MouseX = MouseY = -1000;
  MouseLeft = MouseRight = false;
}

PointerHeld::~PointerHeld() {
  if (!Held) return;
  MouseX = X, MouseY = Y, MouseLeft = Left, MouseRight = Right;
}

bool EscapePressed() {
  if (!KeyDown[VkEscape]) return false;
  KeyDown[VkEscape] = false;
  return true;
}

void BackToMainMenu(const char* sound) {
  MenuScreen = ScreenMainMenu;
  MenuSlide = 90;
  // A binding still waiting would catch the next key pressed anywhere.
  RebindIndex = 0;
  DXWaveList1.Play(sound, 0, 0);
}
}  // namespace menu
