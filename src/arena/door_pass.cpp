/*
 * Moves the doors, writes them into MapGrid as walls or free cells, draws them and lets fighters
 * press the buttons. Opening runs in pixels from 0 to ten per cell of Length, and Motion says
 * which way it goes. Buttons come after the doors, so a press takes effect in the next frame's
 * pass.
 */
#include "arena/passes.h"

#include <cmath>

#include "core/fighters.h"
#include "core/components.h"
#include "world/doors.h"
#include "world/grid.h"

namespace {
// Found once, drawn every frame.
const SpriteName DoorsPicture("doors");
const SpriteName KnopkiPicture("knopki");
void MoveDoor(DoorRecord& d) {
  const int32_t open = d.Length * 10;
  // Only a fully closed door reacts to a fighter on the ground near its column.
  if (!d.FullyOpen && d.Opening == 0 && d.OpensOnApproach) {
    const double cx = d.X * 10 + 5, top = d.Y * 10 + 5, bottom = d.Y * 10 + open + 10;
    for (int s = 1; s <= MaxSlots; ++s) {
      const PlayerSlot& f = Slots[s];
      if (f.Alive && !f.InAir && std::fabs(f.X - cx) < 15 && f.Y > top && f.Y < bottom) d.Motion = DoorOpening;
    }
  }
  if (d.Hold > 0) d.Hold -= 1;
  if (d.Hold == 0 && d.ClosesByItself && d.Opening == open) {
    d.Motion = DoorClosing;
    // Marks that no closing is due until the next opening sets the hold again.
    d.Hold = -1;
  }
  // Steps of two, and the ends are tested by equality, so Opening must stay even.
  d.Opening += 2 * d.Motion;
  if (d.Opening == 0) {
    d.Motion = DoorStill;
    d.FullyOpen = false;
  }
  // Set one step before the end: with Length 3 and Wait 5, Hold becomes 50 at 28 and the door
  // starts to close 50 frames later.
  if (d.Opening == open - 2 && d.Motion == DoorOpening) d.Hold = d.Wait * 10;
  if (d.Opening == open) {
    d.Motion = DoorStill;
    d.FullyOpen = true;
  }
}

// The cells free from the bottom up; the picture steps with the movement.
void ShowDoor(const DoorRecord& d) {
  Surface& screen = DXDraw1.Back;
  for (int k = 1; k <= d.Length; ++k) {
    const int row = d.Y + k - 1;
    // How far this cell has opened. With Length 3 and Opening 14 the cells from the top get -6, 4
    // and 14: only the bottom one is free, and a half-open cell is still wall.
    const int32_t t = d.Opening - (d.Length - k) * 10;
    if (InGridStore(d.X, row)) MapGrid(d.X, row) = t >= 10 ? Empty : Wall;
    const int pattern = t >= 10 ? 10 : t <= 0 ? d.Opening % 10 + 11 : d.Opening % 10;
    DXImageList1.Draw(screen, DoorsPicture, d.X * 10, row * 10, pattern);
  }
}

void Buttons() {
  Surface& screen = DXDraw1.Back;
  for (int i = 1; i <= Doors.ButtonCount; ++i) {
    ButtonRecord& b = Doors.ButtonList[i];
    if (b.PressTimer > 0) b.PressTimer -= 1;
    // An unknown mount is drawn as a free one, which is also how InPressZone treats it.
    const int mount = b.Mount >= MountLeftWall && b.Mount <= MountFree ? b.Mount : uint8_t{MountFree};
    DXImageList1.Draw(screen, KnopkiPicture, b.X * 10, b.Y * 10,
                      (b.Kind - ButtonRed) * 10 + (mount - MountLeftWall) * 2 + (b.PressTimer > 0 ? 1 : 0));
    for (int s = 1; s <= MaxSlots; ++s) {
      if (!Slots[s].Alive || !InPressZone(b, Slots[s])) continue;
      // Renewed each frame a fighter stays in the zone, so the pressed picture lasts until 30
      // frames after it leaves.
      b.PressTimer = 30;
      PressButton(i);
    }
  }
}
}  // namespace

bool InPressZone(const ButtonRecord& b, const PlayerSlot& f) {
  const double bx = b.X * 10, by = b.Y * 10;
  // A wall button's zone is tall and a floor or ceiling button's flat: on the left wall Y may lie
  // from 1 above to 25 below the cell's top.
  switch (b.Mount) {
    case MountLeftWall: return std::fabs(f.X - bx) < 10 && std::fabs(f.Y - by - 12) < 13;
    case MountCeiling: return std::fabs(f.X - bx - 5) < 10 && std::fabs(f.Y - by - 20) < 8;
    case MountRightWall: return std::fabs(f.X - bx - 10) < 10 && std::fabs(f.Y - by - 12) < 13;
    case MountFloor: return std::fabs(f.X - bx - 5) < 10 && std::fabs(f.Y - by - 5) < 8;
    default: return std::fabs(f.X - bx - 5) < 13 && std::fabs(f.Y - by - 10) < 13;
  }
}

void DoorsPass() {
  for (int i = 1; i <= Doors.DoorCount; ++i) {
    // A door the loader cut to nothing has no end to stop at.
    if (Doors.DoorList[i].Length == 0) continue;
    MoveDoor(Doors.DoorList[i]);
    ShowDoor(Doors.DoorList[i]);
  }
  if (Doors.DoorCount > 0 && Doors.ButtonCount > 0) Buttons();
}

void PressButton(int i) {
  const ButtonRecord& b = Doors.ButtonList[i];
  // A button tied to no door of this map works nothing.
  if (b.Door < 1 || b.Door > Doors.DoorCount) return;
  DoorRecord& d = Doors.DoorList[b.Door];
  // A door between its ends ignores the press, so a button with both rights opens a closed door
  // and closes an open one.
  if (b.CanOpen && d.Opening == 0) d.Motion = DoorOpening;
  if (b.CanClose && d.Opening == d.Length * 10) d.Motion = DoorClosing;
}
