// The options screen's table of bound keys, named: the icons above show what each key does,
// this shows which key does it.
#include <string>

#include "core/components.h"
#include "core/state.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/menu_focus.h"
#include "shell/menu_state.h"
#include "shell/widgets.h"

using menu::In;

namespace {
const char* const Actions[8] = {"", "Left", "Jump", "Right", "Aim up", "Aim down", "Fire", "Next weapon"};
const char* const Sets[3] = {"One Player", "Two: first", "Two: second"};
constexpr int32_t RowHeight = 15, LabelWidth = 90, ColumnWidth = 100;

// What the cell says: the key, the mouse's own button where the mouse has that job, or that it
// waits for a key.
std::string CellText(const KeyBindingSet& set, int k, bool waiting) {
  if (waiting) return "press a key";
  if (set.Mouse && k >= BindAimUp) {
    if (k == BindFire) return "left button";
    if (k == BindNextWeapon) return "right button, wheel";
    return "the mouse";
  }
  return set.Keys[k] == 0 ? "-" : KeyName(set.Keys[k]);
}
}  // namespace

void BoundKeysTable(int32_t x, int32_t y) {
  Surface& s = DXDraw1.Back;
  const int32_t slide = 6 * MenuSlide;
  const KeyBindingSet* sets[3] = {&Oneplayer, &Twoplayers1, &Twoplayers2};
  // A dark ground: the small letters are lost over the arena behind.
  if (MenuSlide == 0) s.FillRect(x - 8, y - 5, LabelWidth + 3 * ColumnWidth + 12, RowHeight * 8 + 8, Rgb565(14, 16, 26));
  for (int c = 0; c < 3; ++c) s.TextOut(x + LabelWidth + ColumnWidth * c - slide, y, Sets[c], 255, 235, 90);
  for (int k = BindLeft; k <= BindNextWeapon; ++k) {
    const int32_t rowY = y + RowHeight * k;
    s.TextOut(x - slide, rowY, Actions[k], 150, 160, 175);
    for (int c = 0; c < 3; ++c) {
      const KeyBindingSet& set = *sets[c];
      const int32_t index = 10 * c + k;
      const int32_t left = x + LabelWidth + ColumnWidth * c;
      const bool byMouse = set.Mouse && k >= BindAimUp;
      const bool over = !byMouse && In(MouseX, left, left + ColumnWidth - 4) && In(MouseY, rowY, rowY + RowHeight - 2);
      if (!byMouse) menu::Offer(left, rowY, left + ColumnWidth - 4, rowY + RowHeight - 2);
      const bool waiting = RebindIndex == index;
      const std::string text = CellText(set, k, waiting);
      if (waiting || over) s.TextOut(left - slide, rowY, text, 255, 200, 90);
      else if (byMouse) s.TextOut(left - slide, rowY, text, 120, 130, 140);
      else s.TextOut(left - slide, rowY, text, 235, 235, 235);
      if (over && MouseLeft && !EditActive) {
        MouseLeft = false;
        RebindIndex = index;
      }
    }
  }
}
