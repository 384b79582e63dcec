// The text entry box the player names and the replay name are typed into, and the key names
// the help screen shows.
#include <string>
#include <string_view>

#include "core/components.h"
#include "core/state.h"
#include "platform/key_codes.h"
#include "shell/bitmap_text.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/menu_state.h"

namespace {
// Ticks since the box opened: the text cursor blinks with them.
int32_t CursorTicks = 0;
}  // namespace

void OpenTextEntry(const std::string& start) {
  EditActive = true;
  EditBuffer = start.substr(0, MaxEditLength);
  CursorTicks = 0;
  // A letter pressed before the box opened belongs to what was there before it.
  for (int k = VkA; k <= VkZ; ++k) KeyDown[k] = false;
  for (int k = Vk0; k <= Vk9; ++k) KeyDown[k] = false;
  KeyDown[VkEnter] = KeyDown[VkBackspace] = false;
}

std::string TextEntryBox(int32_t x, int32_t y, const std::string& title, const std::string& cancelValue) {
  // Letters and digits only: whatever is typed stays a plain file name. The text stops where it
  // would run out of the box.
  auto append = [](char c) {
    if (EditBuffer.size() < MaxEditLength && TextWidth(EditBuffer) + TextWidth(std::string_view(&c, 1)) <= EditBoxWidth)
      EditBuffer += c;
  };
  const bool shift = KeyDown[VkShift];
  for (int k = VkA; k <= VkZ; ++k)
    if (KeyDown[k]) {
      append(shift ? LetterByKeyUpper[k] : LetterByKeyLower[k]);
      KeyDown[k] = false;
    }
  for (int k = Vk0; k <= Vk9; ++k)
    if (KeyDown[k]) {
      append(static_cast<char>(k));
      KeyDown[k] = false;
    }
  if (KeyDown[VkBackspace]) {
    KeyDown[VkBackspace] = false;
    if (!EditBuffer.empty()) EditBuffer.pop_back();
  }
  Surface& s = DXDraw1.Back;
  for (int row = 200; row <= 300; ++row) DXImageList1.Draw(s, "line2", 220, row, 0);
  DrawText(x, y, 2, title);
  DrawText(220, 250, 1, EditBuffer);
  if (CursorTicks++ % 20 < 12) s.FillRect(221 + TextWidth(EditBuffer), 236, 2, 14, Rgb565(230, 230, 240));
  std::string result;
  const bool overOk = MouseX > 240 && MouseX < 320 && MouseY > 260 && MouseY < 300;
  DrawText(240, 280, overOk ? 1 : 0, "Ok");
  const bool overCancel = MouseX > 340 && MouseX < 400 && MouseY > 260 && MouseY < 300;
  DrawText(340, 280, overCancel ? 1 : 0, "Cancel");
  if ((overOk && MouseLeft) || KeyDown[VkEnter]) result = EditBuffer.empty() ? cancelValue : EditBuffer;
  if ((overCancel && MouseLeft) || KeyDown[VkEscape]) result = cancelValue;
  KeyDown[VkEnter] = KeyDown[VkEscape] = false;
  if (!result.empty()) {
    EditActive = false;
    // The click that closed the box must not act on the screen behind it.
    MouseLeft = false;
  }
  DXImageList1.Draw(s, "cursor", MouseX, MouseY, 0);
  return result;
}

// Names are spelled out: the menu font has letters and digits only.
std::string KeyName(int32_t key) {
  if (key == 0) return "none";
  if ((key >= 65 && key <= 90) || (key >= 48 && key <= 57)) return std::string(1, static_cast<char>(key));
  if (key >= 96 && key <= 105) return "Num" + std::to_string(key - 96);
  if (key >= 112 && key <= 123) return "F" + std::to_string(key - 111);
  switch (key) {
    case 8: return "Backspace";
    case 9: return "Tab";
    case 13: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    case 18: return "Alt";
    case 19: return "Pause";
    case 20: return "CapsLock";
    case 27: return "Escape";
    case 32: return "Space";
    case 33: return "PgUp";
    case 34: return "PgDn";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Insert";
    case 46: return "Delete";
    case 106: return "NumStar";
    case 107: return "NumPlus";
    case 109: return "NumMinus";
    case 110: return "NumDot";
    case 111: return "NumSlash";
    case 186: return "Semicolon";
    case 187: return "Equals";
    case 188: return "Comma";
    case 189: return "Minus";
    case 190: return "Period";
    case 191: return "Slash";
    case 192: return "Tilde";
    case 219: return "LBracket";
    case 220: return "Backslash";
    case 221: return "RBracket";
    case 222: return "Quote";
    default: return "Key " + std::to_string(key);
  }
}
