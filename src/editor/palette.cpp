/*
 * Holds the fixed list of things the editor can lay down and turns its entries into names and
 * pictures. An entry is known by its index, which the editor keeps as the kind in hand; the
 * lookups go the other way, from a cell code, button kind or door back to an index. Cell codes
 * fall into runs for weapons, ammunition and armour, and both the names and the pictures come from
 * subtracting a run's offset to index a table. One drawing function places an object in the arena
 * by cell, the other fits an entry into a square box in pixels.
 */
#include "editor/palette.h"

#include <algorithm>

#include "actors/weapon_tables.h"
#include "core/components.h"
#include "world/doors.h"
#include "world/grid.h"

// The order matters: the digit keys reach the first ten entries, so 1 is the empty cell, 5 the
// door and 0 the Green base, and a new session starts at index 1, the wall. PaletteSize must grow
// with the list.
const PaletteEntry Palette[PaletteSize] = {
    {PaletteCell, Empty, "Arena"},
    {PaletteCell, Wall, "Arena"},
    {PaletteCell, Platform, "Arena"},
    {PaletteCell, CellTranslucent, "Arena"},
    {PaletteDoor, 0, "Doors"},
    {PaletteButton, ButtonRed, "Doors"},
    {PaletteButton, ButtonGreen, "Doors"},
    {PaletteButton, ButtonCyan, "Doors"},
    {PaletteCell, CellSpawnPoint, "Players"},
    {PaletteCell, CellGreenBase, "Teams"},
    {PaletteCell, CellRedBase, "Teams"},
    {PaletteCell, CellControlPoint, "Teams"},
    {PaletteCell, CellQuad, "Power-ups"},
    {PaletteCell, CellGod, "Power-ups"},
    {PaletteCell, 12, "Weapons"},
    {PaletteCell, 13, "Weapons"},
    {PaletteCell, 14, "Weapons"},
    {PaletteCell, 15, "Weapons"},
    {PaletteCell, 16, "Weapons"},
    {PaletteCell, 17, "Weapons"},
    {PaletteCell, 18, "Weapons"},
    {PaletteCell, 19, "Weapons"},
    {PaletteCell, CellOrbCannon, "Weapons"},
    {PaletteCell, 20, "Ammunition"},
    {PaletteCell, 21, "Ammunition"},
    {PaletteCell, 22, "Ammunition"},
    {PaletteCell, 23, "Ammunition"},
    {PaletteCell, 24, "Ammunition"},
    {PaletteCell, 25, "Ammunition"},
    {PaletteCell, CellSmallHealth, "Health"},
    {PaletteCell, CellHealth, "Health"},
    {PaletteCell, CellLargeHealth, "Health"},
    {PaletteCell, 33, "Armour"},
    {PaletteCell, 34, "Armour"},
    {PaletteCell, 35, "Armour"},
};

namespace {
// The blank first entry lets codes 33..35 less 32 be used directly as 1..3. Names and pictures
// must keep the same order.
const char* const ArmourNames[4] = {"", "green armour", "yellow armour", "red armour"};
const char* const ArmourPictures[4] = {"", "gbron", "ybron", "rbron"};
const char* const ButtonNames[4] = {"", "red button", "green button", "cyan button"};

// Codes from 12 up are the weapon's number plus 10, so 12 is weapon 2; the orb cannon stands
// outside that rule as weapon 0.
int WeaponOfCode(uint8_t code) { return code == CellOrbCannon ? 0 : code - 10; }

// The picture and frame a code shows in the arena; null for none.
const char* PictureOf(uint8_t code, int& frame) {
  frame = 0;
  if (code >= CellOrbCannon && code <= CellRailGun) return Weapons[WeaponOfCode(code)].PickupPicture;
  // Ammunition counts from 1: code 20 is AmmoKinds[1].
  if (code >= CellFirstAmmo && code <= CellLastAmmo) return AmmoKinds[code - 19].PickupPicture;
  if (code == CellSmallHealth) return "meds5";
  if (code == CellHealth) return "meds10";
  if (code == CellLargeHealth) return "meds12";
  if (code >= CellFirstArmour && code <= CellLastArmour) return ArmourPictures[code - 32];
  if (code == CellQuad) return "quad";
  if (code == CellGod) return "god";
  if (code == CellSpawnPoint) return "rog";
  if (code == CellGreenBase || code == CellRedBase || code == CellControlPoint) {
    // The bases and the control point share one strip of frames, and the code chooses where in it
    // to look.
    frame = code == CellGreenBase ? 5 : code == CellRedBase ? 10 : 0;
    return "takep";
  }
  return nullptr;
}
}  // namespace

std::string PaletteName(const PaletteEntry& e) {
  // Doors and buttons are settled before the switch because their Code is not a cell code; a
  // button's 1..3 would otherwise be read as a cell.
  if (e.Special == PaletteDoor) return "door";
  if (e.Special == PaletteButton) return ButtonNames[e.Code];
  const uint8_t c = e.Code;
  switch (c) {
    case Empty: return "empty";
    case Wall: return "wall";
    case Platform: return "platform";
    case CellTranslucent: return "glass";
    case CellSpawnPoint: return "spawn point";
    case CellGreenBase: return "Green base and altar";
    case CellRedBase: return "Red base and altar";
    case CellControlPoint: return "control point";
    case CellQuad: return "quad damage";
    case CellGod: return "invulnerability";
    case CellSmallHealth: return "health 5";
    case CellHealth: return "health 10";
    case CellLargeHealth: return "health 12";
    default: break;
  }
  if (c >= CellOrbCannon && c <= CellRailGun) return Weapons[WeaponOfCode(c)].Name;
  if (c >= CellFirstAmmo && c <= CellLastAmmo) return std::string(AmmoKinds[c - 19].Name);
  if (c >= CellFirstArmour && c <= CellLastArmour) return ArmourNames[c - 32];
  // A code outside the named ones and the three runs still gets a readable name, such as "code
  // 99".
  return "code " + std::to_string(c);
}

int PaletteIndexOfCode(uint8_t code) {
  for (int i = 0; i < PaletteSize; ++i)
    if (Palette[i].Special == PaletteCell && Palette[i].Code == code) return i;
  return -1;
}

int PaletteIndexOfButton(int kind) {
  for (int i = 0; i < PaletteSize; ++i)
    if (Palette[i].Special == PaletteButton && Palette[i].Code == kind) return i;
  return -1;
}

int PaletteIndexOfDoor() {
  for (int i = 0; i < PaletteSize; ++i)
    if (Palette[i].Special == PaletteDoor) return i;
  return -1;
}

// `x` and `y` are cells, ten pixels each. Codes without a picture, such as empty and wall, draw
// nothing here.
void DrawCellObject(Surface& s, uint8_t code, int x, int y) {
  int frame = 0;
  const char* name = PictureOf(code, frame);
  if (!name || !*name) return;
  SpriteEntry& e = DXImageList1.Find(name);
  const int w = e.FrameWidth(), h = e.FrameHeight();
  if (code == CellSpawnPoint) return DXImageList1.Draw(s, e, x * 10, y * 10 + 7, 0);
  if (code == CellGreenBase || code == CellRedBase || code == CellControlPoint) {
    DXImageList1.Draw(s, e, x * 10, y * 10, frame);
    // The flag stands 13 pixels above the base, frame 0 for Green and 8 for Red; a control point
    // has none.
    if (code != CellControlPoint) DXImageList1.Draw(s, "flags", 10 * x + 3, 10 * y - 13, code == CellGreenBase ? 0 : 8);
    return;
  }
  // Centred across the cell and standing on its bottom edge: a 20 by 16 picture in cell (4, 5)
  // goes to x = 40 + 5 - 10 = 35 and y = 50 + 10 - 16 = 44, so it ends at 60.
  DXImageList1.Draw(s, e, x * 10 + 5 - w / 2, y * 10 + 10 - h, frame);
}

void DrawPaletteIcon(Surface& s, const PaletteEntry& e, int x, int y, int size) {
  const int c = x + size / 2, bottom = y + size;
  if (e.Special == PaletteDoor) {
    // Door pieces are stacked every ten pixels. The second condition stops a piece from starting
    // at the box's very end: a size of 20 gives two, not three.
    for (int k = 0; k < size / 10 + 1 && k * 10 < size; ++k) DXImageList1.Draw(s, "doors", c - 5, y + k * 10, 11);
    return;
  }
  // Each colour has ten frames, of which the ninth is shown: red 8, green 18, cyan 28.
  if (e.Special == PaletteButton) return DXImageList1.Draw(s, "knopki", c - 5, y + size / 2 - 5, (e.Code - 1) * 10 + 8);
  switch (e.Code) {
    case Empty:
      s.FillRect(x + 2, y + 2, size - 4, size - 4, Rgb565(10, 10, 14));
      s.SetPenColor(90, 90, 100);
      s.MoveTo(x + 3, bottom - 3);
      s.LineTo(x + size - 3, y + 3);
      return;
    case Wall:
    case Platform:
    case CellTranslucent: {
      // One block with its edges all round, filling the box; a platform is a plank across it.
      const char* tiles = e.Code == Wall ? "block1" : e.Code == Platform ? "block2" : "block3";
      const Rect r = e.Code == Platform ? Rect{x + 1, y + size / 2 - 4, size - 2, 8} : Rect{x + 1, y + 1, size - 2, size - 2};
      if (e.Code == CellTranslucent) {
        DXImageList1.DrawAlpha(s, tiles, r, 15, 170);
      } else {
        DXImageList1.StretchDraw(s, tiles, r, 15);
      }
      return;
    }
    default: break;
  }
  int frame = 0;
  const char* name = PictureOf(e.Code, frame);
  if (!name || !*name) return;
  SpriteEntry& sp = DXImageList1.Find(name);
  const int w = sp.FrameWidth(), h = sp.FrameHeight();
  if (w <= size && h <= size) return DXImageList1.Draw(s, sp, c - w / 2, y + (size - h) / 2, frame);
  // Pictures larger than the box (the long guns) are shrunk into it, keeping their shape.
  const int sw = w >= h ? size : std::max(1, w * size / h), sh = w >= h ? std::max(1, h * size / w) : size;
  // The longer side becomes `size` and the other shrinks in proportion, but never below one pixel:
  // 60 by 20 in a box of 24 becomes 24 by 8, placed 8 pixels down.
  DXImageList1.StretchDraw(s, name, Rect{c - sw / 2, y + (size - sh) / 2, sw, sh}, frame);
}
