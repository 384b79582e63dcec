// The help screen: how to play, with the keys as they are bound right now.
#include <string>

#include "core/components.h"
#include "core/state.h"
#include "platform/key_codes.h"
#include "shell/bitmap_text.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/menu_state.h"
#include "shell/widgets.h"

namespace {
std::string Keys(const KeyBindingSet& set) {
  const int32_t* k = set.Keys;
  if (k[BindLeft] == VkNone && k[BindJump] == VkNone && k[BindRight] == VkNone) return "no keys yet  Options binds them";
  std::string line = KeyName(k[BindLeft]) + " left  " + KeyName(k[BindJump]) + " jump  " + KeyName(k[BindRight]) + " right";
  return line;
}

std::string AimKeys(const KeyBindingSet& set) {
  const int32_t* k = set.Keys;
  if (k[BindAimUp] == VkNone && k[BindAimDown] == VkNone && k[BindFire] == VkNone && !set.Mouse) return "";
  if (set.Mouse) return "mouse aims and fires  right button next weapon";
  return KeyName(k[BindAimUp]) + " and " + KeyName(k[BindAimDown]) + " aim  " + KeyName(k[BindFire]) + " fires  " +
         KeyName(k[BindNextWeapon]) + " next weapon";
}
}  // namespace

void HelpScreen() {
  DXImageList1.Draw(DXDraw1.Back, "buttons", 195, 5, 11);
  const std::string lines[] = {
      "One Player",
      Keys(Oneplayer),
      AimKeys(Oneplayer),
      "",
      "Two Players on one keyboard",
      "first  " + Keys(Twoplayers1),
      AimKeys(Twoplayers1),
      "second  " + Keys(Twoplayers2),
      AimKeys(Twoplayers2),
      "",
      "Esc ends a match  Space shows the slot table",
      "the key left of 1 shows the scores",
      "Options sets the keys  names and gore",
      "",
      "Watching a replay",
      "P pause  Up Down speed  Left Right ten seconds",
      "full stop one frame  1 to 0 follow  V all",
  };
  int32_t y = 90;
  int i = 0;
  for (const std::string& line : lines) {
    // Lines glide in from alternate sides.
    const int32_t slide = (i % 2 == 0 ? -6 : 6) * MenuSlide;
    const bool title = !line.empty() && line[0] >= 'A' && line[0] <= 'Z' && line.find("  ") == std::string::npos;
    DrawText(40 + slide, y, title ? 2 : 0, line);
    y += 22;
    ++i;
  }
  if (menu::BottomButton(560 + 2 * MenuSlide, 560, 640, "Ok") || menu::EscapePressed()) {
    MouseLeft = false;
    menu::BackToMainMenu("kvdead");
  }
}
