#include "shell/mute_sign.h"

#include "platform/app.h"
#include "shell/settings.h"

void DrawMuteSign() {
  if (!Volumes.Mute) return;
  Surface& s = DXDraw1.Back;
  // Left of the frag count, above the kill messages.
  constexpr int X = 540, Y = 8;
  const uint16_t white = Rgb565(230, 230, 230), red = Rgb565(230, 40, 30);
  s.FillRect(X, Y, 26, 18, Rgb565(20, 20, 20));
  // The speaker: a box and its cone widening to the right.
  s.FillRect(X + 3, Y + 6, 4, 6, white);
  for (int i = 0; i < 6; ++i) s.FillRect(X + 7 + i, Y + 6 - i, 1, 6 + 2 * i, white);
  // The cross beside it.
  for (int i = 0; i < 7; ++i) {
    s.FillRect(X + 15 + i, Y + 5 + i, 2, 2, red);
    s.FillRect(X + 21 - i, Y + 5 + i, 2, 2, red);
  }
}
