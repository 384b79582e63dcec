// The options screen: the two local names, the three key sets with their mouse switches and game
// controllers, the meat level, the volumes of the sound, its effects and the music, mute, the
// window's scaling, and "Ok" (for this run) or
// "Save" (into the settings file).
#include <algorithm>
#include <string>

#include "core/components.h"
#include "core/state.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/gamepad.h"
#include "platform/key_codes.h"
#include "shell/bitmap_text.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/menu_focus.h"
#include "shell/menu_sounds.h"
#include "shell/menu_state.h"
#include "shell/screen_api.h"
#include "shell/passes.h"
#include "shell/settings.h"
#include "shell/widgets.h"

using menu::In;

namespace {
void NameLine(int which, int32_t y, int32_t top, int32_t bottom) {
  DrawText(100 + 12 * MenuSlide, y, 2, which == 1 ? "Player 1 name is " : "Player 2 name is ");
  const bool over = In(MouseX, 300, 400) && In(MouseY, top, bottom);
  menu::Offer(300, top, 400, bottom);
  DrawText(300 + (over ? 2 : 5) * MenuSlide, y, over ? 1 : 0, LocalNames[which]);
  if (over && MouseLeft && !EditActive) {
    EditWhich = which;
    OpenTextEntry(LocalNames[which]);
    MouseLeft = false;
    // A binding still waiting would take the first letter typed into the box as well.
    RebindIndex = 0;
  }
}

// Leaving the screen with the box open keeps the name as it was.
void CloseNameBox() { EditActive = false; }

void MouseSwitch(bool& on, int32_t x, int32_t y, int32_t hitY) {
  DXImageList1.Draw(DXDraw1.Back, "usem", x, y, on ? 0 : 1);
  menu::Offer(76, hitY + 1, 94, hitY + 19);
  if (MouseLeft && MouseX > 75 && MouseX < 95 && MouseY > hitY && MouseY < hitY + 20) {
    MouseLeft = false;
    on = !on;
    menu::ChoiceChanged();
  }
}

// One row of key icons. Aim, fire and next weapon belong to the mouse when it is on.
void KeyRow(const KeyBindingSet& set, int32_t base, int32_t rowY, int32_t slideLeft, int32_t slideUp) {
  Surface& s = DXDraw1.Back;
  for (int k = BindLeft; k <= BindNextWeapon; ++k) {
    if (k >= BindAimUp && set.Mouse) continue;
    const int32_t restX = 100 + 25 * (k - 1);
    const int32_t x = k < BindAimUp ? restX - (8 - k) * slideLeft : restX;
    const int32_t y = k < BindAimUp ? rowY : rowY - 8 * slideUp;
    const bool over = MouseX > restX && MouseX < restX + 20 && MouseY > rowY && MouseY < rowY + 20;
    menu::Offer(restX + 1, rowY + 1, restX + 19, rowY + 19);
    const int32_t index = base + k;
    if (RebindIndex == index) {
      DXImageList1.StretchDraw(s, "upr", Rect{x + 3, y + 3, 14, 14}, k + 6);
    } else if (over && MouseLeft && !EditActive) {
      RebindIndex = index;
      menu::Clicked();
    } else {
      DXImageList1.Draw(s, "upr", x, y, over ? k + 6 : k - 1);
    }
  }
}

// A line on the right whose value a left click raises and a right click lowers.
bool Stepper(int32_t y, const std::string& caption, int32_t& value, int32_t step, int32_t lo, int32_t hi) {
  const bool over = MouseX > 400 && MouseX <= 600 && In(MouseY, y - 15, y);
  menu::Offer(401, y - 15, 600, y, true);
  DrawText(400 + 4 * MenuSlide, y, over ? 1 : 0, caption + std::to_string(value));
  if (!over || !(MouseLeft || MouseRight)) return false;
  value = std::clamp(value + (MouseLeft ? step : -step), lo, hi);
  MouseLeft = MouseRight = false;
  return true;
}

// A line on the right that a left click switches; true on the click.
bool Switch(int32_t y, const char* caption) {
  const bool over = MouseX > 400 && MouseX <= 600 && In(MouseY, y - 15, y);
  menu::Offer(401, y - 15, 600, y);
  DrawText(400 + 4 * MenuSlide, y, over ? 1 : 0, caption);
  if (!over || !MouseLeft) return false;
  MouseLeft = false;
  menu::ChoiceChanged();
  return true;
}

void SoundAndWindow() {
  // Both steppers are drawn every frame, whichever of them was clicked.
  const bool master = Stepper(165, "Volume ", Volumes.Master, 10, 0, 100);
  const bool effects = Stepper(185, "Effects ", Volumes.Effects, 10, 0, 100);
  if (master || effects) {
    ApplyVolumes();
    DXWaveList1.Play("w9", 0, 0);
  }
  if (Stepper(205, "Music ", Volumes.Music, 10, 0, 100)) {
    ApplyVolumes();
    menu::ChoiceChanged();
  }
  if (Switch(225, Volumes.Mute ? "Sound off  M" : "Sound on  M")) {
    Volumes.Mute = !Volumes.Mute;
    ApplyVolumes();
  }
  if (Switch(245, ScaleToFit ? "Window fit" : "Window whole")) {
    ScaleToFit = !ScaleToFit;
    AppSetScaling(ScaleToFit);
  }
  if (Switch(265, NameTags ? "Names shown" : "Names hidden")) NameTags = !NameTags;
}

// The game controller a set uses, after its keys: a click steps through none and pads 1..4.
void PadSwitch(KeyBindingSet& set, int32_t rowY, int32_t slide) {
  const bool over = MouseX > 285 && MouseX < 370 && MouseY > rowY && MouseY < rowY + 20;
  menu::Offer(286, rowY + 1, 369, rowY + 19);
  const bool connected = set.Pad > 0 && GamepadState(set.Pad).Connected;
  const std::string caption = set.Pad == 0 ? "no pad" : "pad " + std::to_string(set.Pad) + (connected ? "" : "?");
  DrawText(290 + slide, rowY + 17, over ? 1 : connected ? 2 : 0, caption);
  if (over && (MouseLeft || MouseRight)) {
    set.Pad = (set.Pad + (MouseLeft ? 1 : MaxPads)) % (MaxPads + 1);
    MouseLeft = MouseRight = false;
    menu::ChoiceChanged();
  }
}

void MeatLevelSwitch() {
  DrawText(400 + 4 * MenuSlide, 130, 1, "Meat Level");
  const bool over = MouseX > 530 && MouseX < 550 && MouseY > 115 && MouseY < 135;
  menu::Offer(531, 116, 549, 134, true);
  if (over && MouseLeft) {
    MouseLeft = false;
    MeatLevel = std::min(MeatLevel + 1, 6);
    menu::ChoiceChanged();
  } else if (over && MouseRight) {
    MouseRight = false;
    MeatLevel = std::max(MeatLevel - 1, 1);
    menu::ChoiceChanged();
  }
  DXImageList1.Draw(DXDraw1.Back, "mlevel", 530 + 10 * MenuSlide, 115, std::clamp(MeatLevel, 1, 6) - 1);
}

void Leave(const char* sound) {
  CloseNameBox();
  ReplayNameFieldVisible = false;
  MouseLeft = false;
  menu::BackToMainMenu(sound);
}
// Everything on the screen but the name box; true when the rest of the screen is not drawn this
// tick (it was left, or a failed save is being told).
bool OptionsControls() {
  NameLine(1, 220, 200, 219);
  NameLine(2, 240, 221, 239);
  if (menu::BottomButton(560 + 2 * MenuSlide, 560, 640, "Ok")) {
    Leave("kvdead");
    return true;
  }
  if (menu::BottomButton(20 - 2 * MenuSlide, 20, 80, "Save")) {
    CloseNameBox();
    try {
      WriteSettings();
    } catch (const InOutError& e) {
      // Nothing was saved: the screen stays so the player knows.
      MouseLeft = false;
      ReportError(e.what());
      return true;
    }
    Leave("w2");
    return true;
  }
  MeatLevelSwitch();
  DrawText(Oneplayer.Mouse ? 65 - 4 * MenuSlide : 115 - 4 * MenuSlide, 92, 1, "One Player");
  MouseSwitch(Oneplayer.Mouse, 75 - 10 * MenuSlide, 100, 100);
  KeyRow(Oneplayer, 0, 100, MenuSlide, MenuSlide);
  DrawText(Twoplayers1.Mouse ? 65 : 115, 142 - 8 * MenuSlide, 1, "Two Players");
  // Two players share one mouse: switching one on switches the other off.
  bool first = Twoplayers1.Mouse, second = Twoplayers2.Mouse;
  MouseSwitch(Twoplayers1.Mouse, 75, 150 - 8 * MenuSlide, 150);
  if (Twoplayers1.Mouse != first) Twoplayers2.Mouse = false;
  second = Twoplayers2.Mouse;
  MouseSwitch(Twoplayers2.Mouse, 75 - 8 * MenuSlide, 175, 175);
  if (Twoplayers2.Mouse != second) Twoplayers1.Mouse = false;
  KeyRow(Twoplayers1, 10, 150, MenuSlide, MenuSlide);
  KeyRow(Twoplayers2, 20, 175, MenuSlide, MenuSlide);
  GamepadsUpdate();
  PadSwitch(Oneplayer, 100, 10 * MenuSlide);
  PadSwitch(Twoplayers1, 150, 10 * MenuSlide);
  PadSwitch(Twoplayers2, 175, 10 * MenuSlide);
  SoundAndWindow();
  BoundKeysTable(20, 280);
  return false;
}
}  // namespace

void OptionsScreen() {
  DXImageList1.Draw(DXDraw1.Back, "buttons", 195, 5, 7);
  const bool boxOpen = EditActive && (EditWhich == 1 || EditWhich == 2);
  if (!boxOpen && menu::EscapePressed()) return Leave("kvdead");
  {
    menu::PointerHeld held(boxOpen);
    if (OptionsControls()) return;
  }
  if (boxOpen) {
    const std::string name = TextEntryBox(222, 230, "Enter Player Name", LocalNames[EditWhich]);
    if (!name.empty()) LocalNames[EditWhich] = name;
  }
}
