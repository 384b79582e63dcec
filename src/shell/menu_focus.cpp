#include "shell/menu_focus.h"

#include <cstdlib>
#include <vector>

#include "core/state.h"
#include "platform/gamepad.h"
#include "platform/key_codes.h"
#include "shell/menu_sounds.h"
#include "shell/menu_state.h"

namespace {
struct Control {
  int32_t Left, Top, Right, Bottom;
  bool Steps;
  int32_t X() const { return (Left + Right) / 2; }
  int32_t Y() const { return (Top + Bottom) / 2; }
  bool Holds(int32_t x, int32_t y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};
std::vector<Control> Drawn, Shown;
bool ClickGiven = false;
// A binding waited through the last tick: the key that ended it was the binding's.
bool BindingWaited = false;

// A pad's direction or button repeats while held: at once, then after 12 ticks, then every 4.
struct Held {
  int32_t Ticks = 0;
  bool Fires(bool down) {
    if (!down) return (Ticks = 0), false;
    ++Ticks;
    return Ticks == 1 || (Ticks >= 13 && (Ticks - 13) % 4 == 0);
  }
};
Held PadUp, PadDown, PadLeft, PadRight, PadA, PadB;

bool Take(int32_t key) {
  if (!KeyDown[key]) return false;
  KeyDown[key] = false;
  return true;
}

const Control* Under(int32_t x, int32_t y) {
  for (const Control& c : Shown)
    if (c.Holds(x, y)) return &c;
  return nullptr;
}

// The nearest control whose middle lies that way, a step across counting twice a step along.
void MoveTo(int32_t dx, int32_t dy) {
  const Control* from = Under(MouseX, MouseY);
  const int32_t x = from ? from->X() : MouseX, y = from ? from->Y() : MouseY;
  const Control* best = nullptr;
  int64_t bestScore = 0;
  for (const Control& c : Shown) {
    if (&c == from) continue;
    const int32_t along = (c.X() - x) * dx + (c.Y() - y) * dy;
    const int32_t across = std::abs(dx != 0 ? c.Y() - y : c.X() - x);
    if (along <= 2) continue;
    const int64_t score = along + 2 * int64_t{across};
    if (!best || score < bestScore) best = &c, bestScore = score;
  }
  if (!best) return;
  MouseX = best->X();
  MouseY = best->Y();
}

void Click(bool left) {
  (left ? MouseLeft : MouseRight) = true;
  ClickGiven = true;
}
}  // namespace

namespace menu {
void Offer(int32_t left, int32_t top, int32_t right, int32_t bottom, bool steps) {
  Drawn.push_back(Control{left, top, right, bottom, steps});
  // The pointer on it, the mouse's or the keys': the menus' tick sounds as it arrives.
  if (Drawn.back().Holds(MouseX, MouseY)) Hovered(left * 1000 + top);
}
}  // namespace menu

void MenuKeysBeforeScreen() {
  // An open box takes the letters and Enter; a waiting binding takes the next key whatever it is.
  if (EditActive || RebindIndex != 0) return;
  bool up = Take(VkUp), down = Take(VkDown), left = Take(VkLeft), right = Take(VkRight);
  bool enter = Take(VkEnter), back = false;
  if (BindingWaited) {
    BindingWaited = false;
    return;
  }
  GamepadsUpdate();
  PadState any;
  for (int p = 1; p <= MaxPads; ++p) {
    const PadState s = GamepadState(p);
    if (!s.Connected) continue;
    any.Up |= s.Up || s.LeftY < -0.6f;
    any.Down |= s.Down || s.LeftY > 0.6f;
    any.Left |= s.Left || s.LeftX < -0.6f;
    any.Right |= s.Right || s.LeftX > 0.6f;
    any.A |= s.A;
    any.B |= s.B;
  }
  up |= PadUp.Fires(any.Up);
  down |= PadDown.Fires(any.Down);
  left |= PadLeft.Fires(any.Left);
  right |= PadRight.Fires(any.Right);
  enter |= PadA.Fires(any.A) && PadA.Ticks == 1;
  back |= PadB.Fires(any.B) && PadB.Ticks == 1;
  if (back) KeyDown[VkEscape] = true;
  const Control* at = Under(MouseX, MouseY);
  if ((left || right) && at && at->Steps) {
    Click(right);
    left = right = false;
  }
  if (up) MoveTo(0, -1);
  if (down) MoveTo(0, 1);
  if (left) MoveTo(-1, 0);
  if (right) MoveTo(1, 0);
  if (enter && Under(MouseX, MouseY)) Click(true);
}

void MenuKeysAfterScreen() {
  BindingWaited = RebindIndex != 0;
  Shown.swap(Drawn);
  Drawn.clear();
  if (!ClickGiven) return;
  ClickGiven = false;
  MouseLeft = MouseRight = false;
}
