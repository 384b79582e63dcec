// The front end drawn over the replay behind it: the main menu, its slide-out towards a
// sub-screen, and the pieces the screens share. The screens have files of their own.
#include "shell/menu.h"

#include <cmath>

#include "core/components.h"
#include "core/state.h"
#include "shell/bitmap_text.h"
#include "shell/menu_focus.h"
#include "shell/menu_state.h"
#include "shell/screen_api.h"
#include "shell/setup_memory.h"
#include "shell/widgets.h"

namespace {
// The way each button slides, by its index: 0 up, 1 and 3 right, 2 left, 4 down.
const int SlideX[5] = {0, 1, -1, 1, 0};
const int SlideY[5] = {-1, 0, 0, 0, 1};
bool ClickLatch = false;

void MainMenu() {
  Surface& screen = DXDraw1.Back;
  for (int b = 0; b < 5; ++b) {
    const MenuButton& m = MainMenuButtons[b];
    if (!m.Visible) continue;
    // The latch holds back only the sound, which plays once per press; the action runs on each
    // frame that finds the button held over the picture.
    if (!MouseLeft) ClickLatch = false;
    int x = m.CenterX - m.Width / 2 + SlideX[b] * menu::Glide(500, MenuSlide);
    int y = m.CenterY - m.Height / 2 + SlideY[b] * menu::Glide(250, MenuSlide);
    // Both this area and the hover test use the resting place, not the sliding x and y, so a
    // button can be pressed before its picture arrives. The inset of 1 matches the strict
    // comparisons: centre 320 and width 250 give 196..444.
    menu::Offer(m.CenterX - m.Width / 2 + 1, m.CenterY - m.Height / 2 + 1, m.CenterX + m.Width / 2 - 1,
                m.CenterY + m.Height / 2 - 1);
    bool over = m.CenterX - m.Width / 2 < MouseX && MouseX < m.CenterX + m.Width / 2 && m.CenterY - m.Height / 2 < MouseY &&
                MouseY < m.CenterY + m.Height / 2;
    // Three pictures per button: idle, under the pointer, pressed. Button 1 has frames 3, 4 and 5.
    int frame = 3 * b;
    if (over && MouseLeft) {
      if (!ClickLatch) DXWaveList1.Play("w9", 0, 0);
      ClickLatch = true;
      MenuAction(m.Action);
      frame = 3 * b + 2;
    } else if (over) {
      frame = 3 * b + 1;
    }
    DXImageList1.Draw(screen, "buttons", x, y, frame);
  }
}

// Below the five buttons: Practice, and on a first start a word that it is the way in.
void PracticeButton() {
  const int32_t y = 422 + menu::Glide(250, MenuSlide);
  const bool over = menu::In(MouseX, 265, 375) && menu::In(MouseY, 404, 426);
  menu::Offer(265, 404, 375, 426);
  DrawText(275, y, over ? menu::PressStyle(true) : FirstStart ? 2 : 0, "Practice");
  if (FirstStart) {
    const char* note = "New here? Practice teaches the game in a few minutes";
    DXDraw1.Back.TextOut(320 - CanvasTextWidth(note) / 2, y + 12, note, 255, 200, 90);
  }
  if (over && MouseLeft) {
    // The press is used up before the action runs, so one click starts practice once, even when
    // the action throws because the practice map is not there.
    MouseLeft = false;
    DXWaveList1.Play("w9", 0, 0);
    MenuAction(MenuStartPractice);
  }
}

// Beside Practice: the map editor.
void EditorButton() {
  const int32_t y = 422 + menu::Glide(250, MenuSlide);
  const bool over = menu::In(MouseX, 440, 540) && menu::In(MouseY, 404, 426);
  menu::Offer(440, 404, 540, 426);
  DrawText(450, y, over ? menu::PressStyle(true) : 0, "Editor");
  if (over && MouseLeft) {
    MouseLeft = false;
    DXWaveList1.Play("w9", 0, 0);
    MenuAction(MenuOpenEditor);
  }
}

// Plays the main menu's slide with 90 - MenuSlide in place of MenuSlide, so the pieces move out as
// the count falls to 0. The chosen button stays behind in its pressed picture and rises to become
// the heading.
void LeavingMainMenu() {
  Surface& screen = DXDraw1.Back;
  int s = MenuScreen - ScreenLeavingForSetup;
  for (int b = 0; b < 5; ++b) {
    const MenuButton& m = MainMenuButtons[b];
    if (b == s) continue;
    int x = m.CenterX - m.Width / 2 + SlideX[b] * menu::Glide(500, 90 - MenuSlide);
    int y = m.CenterY - m.Height / 2 + SlideY[b] * menu::Glide(250, 90 - MenuSlide);
    DXImageList1.Draw(screen, "buttons", x, y, 3 * b);
  }
  // Practice goes down and out with Quit.
  DrawText(275, 422 + menu::Glide(250, 90 - MenuSlide), 0, "Practice");
  DrawText(450, 422 + menu::Glide(250, 90 - MenuSlide), 0, "Editor");
  const MenuButton& m = MainMenuButtons[s];
  // At the full distance the centre cancels out: CenterY - 25 - (CenterY - 30) = 5, the height at
  // which RunMenu draws the network heading.
  DXImageList1.Draw(screen, "buttons", 195, m.CenterY - 25 - menu::Glide(m.CenterY - 30, 90 - MenuSlide), 3 * s + 2);
  if (MenuSlide == 0) {
    // The leaving screens and the screens they open lie ScreenOpened apart, in the same order. The
    // slide count starts again at 90 for the new screen.
    MenuScreen += ScreenOpened;
    MenuSlide = 90;
  }
}
}  // namespace

void RunMenu() {
  MenuKeysBeforeScreen();
  switch (MenuScreen) {
    case ScreenMainMenu:
      MainMenu();
      PracticeButton();
      EditorButton();
      break;
    case ScreenLeavingForSetup:
    case ScreenLeavingForNetwork:
    case ScreenLeavingForOptions:
    case ScreenLeavingForHelp: LeavingMainMenu(); break;
    case ScreenSetup: SetupScreen(); break;
    case ScreenNetwork:
      DXImageList1.Draw(DXDraw1.Back, "buttons", 195, 5, 5);
      // Set before the action, so that a cancelled or failed session comes back to the main menu
      // instead of entering this case again on the next frame.
      MenuScreen = ScreenMainMenu;
      MenuAction(MenuNetworkMatch);
      break;
    case ScreenOptions: OptionsScreen(); break;
    case ScreenHelp: HelpScreen(); break;
    // An unknown value draws no screen in this frame; the main menu follows in the next.
    default: MenuScreen = ScreenMainMenu; break;
  }
  MenuKeysAfterScreen();
}
