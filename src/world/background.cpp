#include "world/background.h"

#include "core/components.h"
#include "core/random.h"
#include "core/state.h"

void BuildBackground() {
  if (!BackgroundSurface.Empty()) BackgroundSurface.Fill(0);
  Randomize();
}

void CopyBackgroundToScreen() {
  if (BackgroundSurface.Empty()) return;
  DXDraw1.Back.CopyRect(BackgroundSurface, Rect{0, 0, 640, 480}, 0, 0);
}
