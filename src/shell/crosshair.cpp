#include "shell/crosshair.h"

#include "actors/fighter_draw.h"
#include "core/fighters.h"
#include "core/movers.h"
#include "core/state.h"
#include "shell/input.h"
#include "shell/simulate.h"

void DrawPointerCrosshairs(double t) {
  for (int i = 1; i <= MaxSlots; ++i) {
    if (!PointerAims[i]) continue;
    PlayerSlot p = Slots[i];
    if (!MoverPlaceBetween(MoverId(MoverFighter, i), t, p.X, p.Y)) continue;
    // The aim the pointer asks for now, which the next frame takes.
    p.Aim = PointerAim(p, MouseX, MouseY);
    DrawCrosshair(p, MouseX, MouseY);
  }
}
