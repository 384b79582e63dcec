// The front end drawn over the replay behind it. The main menu and its slide-out are here; the
// sub-screens arrive with the set-up, options and help screens.
#include <cmath>

#include "core/components.h"
#include "core/state.h"
#include "shell/bitmap_text.h"
#include "shell/menu_action.h"
#include "shell/menu_state.h"
#include "shell/passes.h"

namespace {
const int SlideX[5] = {0, 1, -1, 1, 0};
const int SlideY[5] = {-1, 0, 0, 0, 1};
bool ClickLatch = false;

double Sin2Deg(int degrees) {
  double s = std::sin(degrees * M_PI / 180.0);
  return s * s;
}

void MainMenu() {
  Surface& screen = DXDraw1.Back;
  for (int b = 0; b < 5; ++b) {
    const MenuButton& m = MainMenuButtons[b];
    if (!m.Visible) continue;
    if (!MouseLeft) ClickLatch = false;
    int x = m.CenterX - m.Width / 2 + SlideX[b] * static_cast<int>(std::nearbyint(500 * Sin2Deg(MenuSlide)));
    int y = m.CenterY - m.Height / 2 + SlideY[b] * static_cast<int>(std::nearbyint(250 * Sin2Deg(MenuSlide)));
    bool over = m.CenterX - m.Width / 2 < MouseX && MouseX < m.CenterX + m.Width / 2 &&
                m.CenterY - m.Height / 2 < MouseY && MouseY < m.CenterY + m.Height / 2;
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

void LeavingMainMenu() {
  Surface& screen = DXDraw1.Back;
  int s = MenuScreen - 2;
  for (int b = 0; b < 5; ++b) {
    const MenuButton& m = MainMenuButtons[b];
    if (b == s) continue;
    int x = m.CenterX - m.Width / 2 + SlideX[b] * static_cast<int>(std::nearbyint(500 * Sin2Deg(90 - MenuSlide)));
    int y = m.CenterY - m.Height / 2 + SlideY[b] * static_cast<int>(std::nearbyint(250 * Sin2Deg(90 - MenuSlide)));
    DXImageList1.Draw(screen, "buttons", x, y, 3 * b);
  }
  const MenuButton& m = MainMenuButtons[s];
  DXImageList1.Draw(screen, "buttons", 195,
                    m.CenterY - 25 - static_cast<int>(std::nearbyint(Sin2Deg(90 - MenuSlide) * (m.CenterY - 30))),
                    3 * s + 2);
  if (MenuSlide == 0) {
    MenuScreen += 10;
    MenuSlide = 90;
  }
}

// A sub-screen that is not built yet: its title and a way back.
void PendingScreen() {
  int s = MenuScreen - 12;
  DXImageList1.Draw(DXDraw1.Back, "buttons", 195, 5, 3 * s + 2);
  bool over = MouseX >= 560 && MouseY >= 466;
  DrawText(560 + 2 * MenuSlide, 478, over ? (MouseLeft ? 2 : 1) : 0, "Ok");
  if (over && MouseLeft) {
    MouseLeft = false;
    MenuScreen = 1;
    MenuSlide = 90;
    DXWaveList1.Play("kvdead", 0, 0);
  }
}
}  // namespace

void RunMenu() {
  if (MenuScreen == 1) {
    MainMenu();
  } else if (MenuScreen >= 2 && MenuScreen <= 5) {
    LeavingMainMenu();
  } else if (MenuScreen == 13) {
    DXImageList1.Draw(DXDraw1.Back, "buttons", 195, 5, 5);
    MenuScreen = 1;
    MenuAction(120);
  } else if (MenuScreen >= 12 && MenuScreen <= 15) {
    PendingScreen();
  } else {
    MenuScreen = 1;
  }
}
