// What the frame draws for the player on top of the match: the end-of-match buttons, the field
// that names the saved replay, the cursor while the match is over, and the slot table the space
// bar shows.
#include "shell/end_screen.h"

#include <algorithm>
#include <string>

#include "core/fighters.h"
#include "core/components.h"
#include "core/mathx.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/key_codes.h"
#include "platform/surface.h"
#include "replay/files.h"
#include "replay/save.h"
#include "rules/flags.h"
#include "shell/bitmap_text.h"
#include "shell/menu.h"
#include "shell/menu_state.h"
#include "shell/network.h"
#include "shell/screen_api.h"
#include "shell/widgets.h"
#include "world/pickups.h"
#include "world/powerups.h"

namespace {
// What the last press of "Save Replay" left to say: a name taken, or why the save failed.
std::string SaveMessage;

void BackToFrontEnd() {
  SaveMessage.clear();
  // Leaving with the box open keeps the name as it was.
  EditActive = false;
  MouseLeft = false;
  MenuScreen = ScreenMainMenu;
  MenuSlide = 90;
  DXWaveList1.Play("kvdead", 0, 0);
  MenuAction(MenuFrontEnd);
}

void DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t c);

// The end screen's bottom line: the name field, then the two buttons, then "Ok" at the right.
constexpr int32_t NameLeft = 190, NameRight = 318, SaveLeft = 326, SaveRight = 464, WatchLeft = 474, WatchRight = 548;

// A button drawn as one filled box, lit under the pointer, its caption inside.
bool BoxedButton(int32_t left, int32_t right, int32_t slide, const char* caption) {
  const bool over = menu::In(MouseX, left, right) && MouseY >= 463;
  Surface& s = DXDraw1.Back;
  const int32_t x = left + 2 * slide;
  s.FillRect(x, 463, right - left, 17, over ? Rgb565(70, 60, 20) : Rgb565(24, 26, 44));
  DrawFrame(x, 463, right - left, 17, over ? Rgb565(240, 210, 90) : Rgb565(150, 150, 175));
  DrawText(x + 5, 478, menu::PressStyle(over), caption);
  return over && MouseLeft;
}

// The watched match is the one just recorded: its file is finished and played from the start.
void WatchTheMatch() {
  SaveMessage.clear();
  EditActive = false;
  for (size_t i = 0; i < ReplayList.size(); ++i)
    if (ReplayList[i] == LastReplayName) SelectedReplay = static_cast<int>(i);
  if (ReplayList.empty() || ReplayList[static_cast<size_t>(SelectedReplay)] != LastReplayName) {
    ReplayList.insert(ReplayList.begin(), LastReplayName);
    SelectedReplay = 0;
  }
  MenuAction(MenuPlayReplay);
}

void DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t c) {
  Surface& s = DXDraw1.Back;
  s.FillRect(x, y, w, 1, c);
  s.FillRect(x, y + h - 1, w, 1, c);
  s.FillRect(x, y, 1, h, c);
  s.FillRect(x + w - 1, y, 1, h, c);
}

void Text(int32_t x, int32_t y, const std::string& text) {
  Surface& s = DXDraw1.Back;
  // The canvas writes on a black brush.
  s.FillRect(x, y, CanvasTextWidth(text), 12, 0);
  s.TextOut(x, y, text, 0, 205, 0);
}

// Where a computer player's goal is; false for a goal that names nothing in range.
bool GoalPoint(const BotWork& b, int32_t& x, int32_t& y) {
  const int32_t i = b.GoalIndex;
  const bool pickup = i >= 1 && i <= PickupListSize;
  switch (b.GoalKind) {
    case GoalArmour:
      if (!pickup) return false;
      x = Pickups.ArmourPickups[i].X;
      y = Pickups.ArmourPickups[i].Y;
      return true;
    case GoalWeapon:
      if (!pickup) return false;
      x = Pickups.WeaponPickups[i].X;
      y = Pickups.WeaponPickups[i].Y;
      return true;
    case GoalHealth:
      if (!pickup) return false;
      x = Pickups.MedPickups[i].X;
      y = Pickups.MedPickups[i].Y;
      return true;
    case GoalQuad:
      x = PowerUps.Quad.X;
      y = PowerUps.Quad.Y;
      return true;
    case GoalEnemy:
      if (i < 1 || i > MaxSlots) return false;
      x = Round(Slots[i].X);
      y = Round(Slots[i].Y);
      return true;
    case GoalFlag:
      if (i < 1 || i > 2) return false;
      x = 10 * Flags[i].BaseColumn;
      y = 10 * Flags[i].BaseRow;
      return true;
    default: return false;
  }
}

void SlotTable() {
  Surface& s = DXDraw1.Back;
  int32_t gx = 0, gy = 0;
  for (int i = 1; i <= MaxSlots; ++i) {
    if (Match.SlotKind[i] != SlotComputer) continue;
    const PlayerSlot& p = Slots[i];
    GoalPoint(p.BotState, gx, gy);
    const int32_t fx = Round(p.X), fy = Round(p.Y);
    s.SetPenColor(155, 0, 0);
    s.MoveTo(gx, gy);
    s.LineTo(fx, fy);
    s.SetPenColor(100, 100, 0);
    s.MoveTo(fx, fy);
    s.LineTo(Round(p.BotState.GoalX), Round(p.BotState.GoalY));
  }
  Text(0, 20, "Players");
  Text(0, 40, "Teams");
  Text(0, 60, "AI");
  for (int i = 1; i <= MaxSlots; ++i) {
    const PlayerSlot& p = Slots[i];
    Text(50 + 30 * i, 20, std::to_string(Match.SlotKind[i]));
    Text(50 + 30 * i, 40, std::to_string(p.Team));
    const char kind = p.BotState.GoalKind;
    std::string goal = kind >= 'a' && kind <= 'z' ? std::string(1, kind) : std::string();
    Text(50 + 30 * i, 60, goal + std::to_string(p.BotState.GoalIndex));
  }
  Text(0, 80, "Game Type " + std::to_string(Match.GameType));
}
}  // namespace

void EndOfMatchButtons() {
  // Behind the menu the front end's own buttons take the bottom line.
  if (InFrontEnd()) return;
  // The open name box holds the input; Escape there gives the box up, here it leaves like "Ok".
  if (EditActive) return;
  if (KeyDown[VkEscape]) {
    KeyDown[VkEscape] = false;
    return BackToFrontEnd();
  }
  const int32_t s = MenuSlide;
  if (menu::BottomButton(600 + 2 * s, 600, 640, "Ok")) return BackToFrontEnd();
  if (!RecordedMatch()) return;
  // Two boxed buttons, apart: keeping the match under the name beside them, and watching it.
  if (BoxedButton(SaveLeft, SaveRight, s, "Save Replay")) {
    MouseLeft = false;
    const SaveOutcome saved = SaveReplay();
    if (saved.Saved) return BackToFrontEnd();
    // Nothing kept is replaced: a taken name is offered its next free one, the next press keeps it.
    if (!saved.FreeName.empty()) {
      ReplayName = saved.FreeName;
      SaveMessage = saved.Problem + ": Save Replay keeps this one as \"" + saved.FreeName + "\"";
    } else {
      SaveMessage = "Not saved: " + saved.Problem;
    }
  }
  if (BoxedButton(WatchLeft, WatchRight, s, "Watch")) {
    MouseLeft = false;
    return WatchTheMatch();
  }
  if (!SaveMessage.empty()) Text(std::max(4, 636 - CanvasTextWidth(SaveMessage)), 446, SaveMessage);
}

void ReplayNameFieldAndCursor() {
  if (ReplayNameFieldVisible) {
    const bool over = MouseX > NameLeft && MouseX < NameRight && MouseY > 460 && MouseY < 480;
    // A long name shows only its start: the rest would run into "Save Replay".
    DrawText(NameLeft, 478, over ? 1 : 0, FitText(ReplayName, NameRight - NameLeft - 8));
    if (over && MouseLeft && !EditActive) {
      OpenTextEntry(ReplayName);
      MouseLeft = false;
    } else if (EditActive) {
      const std::string name = TextEntryBox(222, 220, "Enter Replay name", ReplayName);
      if (!name.empty()) {
        ReplayName = name;
      }
    }
    if (!EditActive) ReplayNameFieldVisible = false;
  }
  if (Match.MatchOver) DXImageList1.Draw(DXDraw1.Back, "cursor", MouseX, MouseY, 0);
}

void TextOverlay() {
  if (DebugOverlay) SlotTable();
  if (NetMessageTime > 0) {
    NetMessageTime -= 1;
    Text(0, 100, NetMessage);
  }
}
