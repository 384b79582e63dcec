/*
 * Draws the fighters with their hands, weapons, hit marks, aiming marks and status panels onto
 * DXDraw1.Back. DrawFighters first works out which living fighters are in sight and keeps the
 * answer in DrawnFlag; DrawFrontHands reads those flags, so it has to come later in the same
 * frame. Sprite frames are computed from suit row, facing and pose. A MoverScope with the
 * fighter's slot and position surrounds the drawing that moves with a fighter.
 */
#include "actors/fighter_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/fighters.h"
#include "actors/movement.h"
#include "actors/tuning.h"
#include "actors/weapon_tables.h"
#include "core/components.h"
#include "core/mathx.h"
#include "core/movers.h"
#include "platform/surface.h"
#include "effects/shots.h"
#include "world/view.h"

namespace {
// Found once, drawn every frame.
const SpriteName LuPicture("lu");
const SpriteName RuPicture("ru");
const SpriteName LdPicture("ld");
const SpriteName RdPicture("rd");
const SpriteName KvRukaPicture("kv_ruka");
const SpriteName KvZakrPicture("kv_zakr");
const SpriteName KvKrutPicture("kv_krut");
const SpriteName LllrrrPicture("lllrrr");
const SpriteName CrosshairPicture("crosshair");
const SpriteName MuskaPicture("muska");
const SpriteName WeapsPicture("weaps");
const SpriteName MedPicture("med");
const SpriteName PatronsPicture("patrons");
const SpriteName MinusPicture("minus");
const SpriteName DigitPictures[10] = {SpriteName("0"), SpriteName("1"), SpriteName("2"), SpriteName("3"), SpriteName("4"),
                                      SpriteName("5"), SpriteName("6"), SpriteName("7"), SpriteName("8"), SpriteName("9")};
}  // namespace

// Indexed by slot from 1; entry 0 stays unused.
bool DrawnFlag[11];
// Where this is set, DrawAimingMark draws nothing for the slot.
bool PointerAims[11];

int SuitRow(int slot) {
  // A free-for-all gives each slot a row of its own after the team rows: slot 1 gets TeamRows,
  // slot 3 gets TeamRows + 2. Otherwise the row is the fighter's Colour, and a number that is no
  // fighter slot gets 0.
  if (IsFreeForAll(Match.GameType) && IsFighterSlot(slot)) return TeamRows + slot - 1;
  return IsFighterSlot(slot) ? Slots[slot].Colour : 0;
}

SuitColour FighterColour(int slot) {
  const int row = SuitRow(slot);
  // Undoes the offset that SuitRow added, so lines and suits agree on the colour. Rows that match
  // neither table get a light grey.
  if (row >= TeamRows && row < ColourRows) return Suits[row - TeamRows];
  if (row == 0 || row == 1) return TeamColours[row];
  return {235, 235, 240};
}

namespace {
// Frames count from 1, so entry 0 only fills the place that Anim's clamp never reads.
constexpr int StandFrames[7] = {1, 1, 2, 3, 3, 2, 1};
constexpr int WalkFrames[7] = {1, 1, 1, 2, 2, 3, 3};

Surface& Screen() { return DXDraw1.Back; }

// Animation tables are read only within 1..6.
int Anim(const int (&table)[7], int frame) { return table[std::clamp(frame, 1, 6)]; }
// Weapon rows likewise within the table.
int WeaponIndex(int w) { return std::clamp(w, 0, WeaponCount - 1); }

// Armour 1..100 green, 101..150 yellow, 151 and up red.
char ArmourLetter(int armour) {
  // Armour 50 gives 49 / 50 = 0, raised to 1 for green; 101 gives 2 for yellow; 200 gives 3 for
  // red.
  int n = std::clamp((armour - 1) / 50, 1, 3);
  return "gyr"[n - 1];
}
}  // namespace

// The timer belongs to the victim, but the four corners frame the attacker.
void DrawHitMarks() {
  for (int i = 1; i <= MaxSlots; ++i) {
    const PlayerSlot& v = Slots[i];
    if (v.HitTimer <= 0) continue;
    // A mark needs an attacker: a death with no known source frames nobody.
    if (IsFighterSlot(v.HitBy)) {
      const PlayerSlot& a = Slots[v.HitBy];
      const MoverScope mover(MoverId(MoverFighter, v.HitBy), a.X, a.Y);
      bool rolls = a.Pose == PoseRolling;
      // A rolling fighter gets a smaller frame: each side comes in 2 pixels further and the bottom
      // corners sit 7 pixels higher.
      int in = rolls ? 5 : 3;
      int top = Round(a.Y - 30), bottom = rolls ? Round(a.Y - 11) : Round(a.Y - 4);
      int left = Round(a.X - 19) + in, right = Round(a.X + 11) - in;
      DXImageList1.Draw(Screen(), LuPicture, left, top, 0);
      DXImageList1.Draw(Screen(), RuPicture, right, top, 0);
      DXImageList1.Draw(Screen(), LdPicture, left, bottom, 0);
      DXImageList1.Draw(Screen(), RdPicture, right, bottom, 0);
    }
  }
}

namespace {
// Slot 1 always counts as seen. Others are tested at two heights, 5 and 18 pixels above Y, and one
// visible cell of 10 pixels is enough.
bool InSight(int slot, const PlayerSlot& s) {
  if (slot == 1) return true;
  int c = Round(s.X) / 10;
  return CellVisible(c, Round(s.Y - 5) / 10) || CellVisible(c, Round(s.Y - 18) / 10);
}

void DrawHand(int slot, int distance, double lift) {
  const PlayerSlot& s = Slots[slot];
  // The columns are shifted by 10, so a distance may be negative down to -10. Only the x offset is
  // mirrored by Facing.
  const AimOffset& t = AimTable[AimRow(s.Aim)][10 + distance];
  DXImageList1.Draw(Screen(), KvRukaPicture, Round(s.X - 4 + s.Facing * t.X), Round(s.Y - lift + t.Y), SuitRow(slot));
}

bool WeaponFiring(const PlayerSlot& s) {
  switch (s.Weapon) {
    // Above charge 20 the picture flickers: 22 shows the firing one, 23 the resting one.
    case SpinningGun: return s.Charge > 20 && s.Charge % 2 == 0;
    case Shotgun: return s.FireDelay > 17;
    case DoubleShotgun: return s.FireDelay > 29;
    case MachineGun: return s.FireDelay > 1;
    default: return false;
  }
}

void DrawFighter(int slot) {
  const PlayerSlot& s = Slots[slot];
  const MoverScope mover(MoverId(MoverFighter, slot), s.X, s.Y);
  const int d = s.Facing == -1 ? 0 : 1;
  const int x0 = Round(s.X - 10), y0 = Round(s.Y - 25);
  const int c = SuitRow(slot);
  switch (s.Pose) {
    case PoseTakingOff:
    // Twelve frames a suit row, six for each facing: row 2, facing right, frame 3 gives 24 + 6 + 2
    // = 32.
    case PoseLanding: DXImageList1.Draw(Screen(), KvZakrPicture, x0, y0 - 13, 12 * c + 6 * d + s.Frame - 1); break;
    // The rolling pictures have no facing, so a suit row is just eight frames.
    case PoseRolling: DXImageList1.Draw(Screen(), KvKrutPicture, x0, y0 - 9, 8 * c + s.Frame - 1); break;
    case PoseStanding:
      // Standing and walking share one sheet of twelve frames a row: 0 to 2 stand left, 3 to 5
      // stand right, 6 to 8 walk left, 9 to 11 walk right.
      DXImageList1.Draw(Screen(), LllrrrPicture, x0, y0 - 1, 12 * c + 3 * d + Anim(StandFrames, s.Frame) - 1);
      break;
    case PoseWalking:
      DXImageList1.Draw(Screen(), LllrrrPicture, x0, y0 - 1, 12 * c + 3 * d + 6 + Anim(WalkFrames, s.Frame) - 1);
      break;
    default: break;
  }
  if (!OnFeet(s.Pose)) return;
  const WeaponInfo& w = Weapons[WeaponIndex(s.Weapon)];
  // The back hand goes under the weapon; DrawFrontHands adds the other one later, on top.
  DrawHand(slot, w.BackHand, 18);
  if (s.Armour > 0) {
    // Armour 120 on a fighter facing right gives "byr".
    std::string badge = {'b', ArmourLetter(s.Armour), d ? 'r' : 'l'};
    DXImageList1.Draw(Screen(), badge, x0, y0 - 1, 0);
  }
  std::string name = (d ? "w" : "ww") + std::to_string(WeaponIndex(s.Weapon)) + (WeaponFiring(s) ? "a" : "");
  // The angle is mirrored with the facing, so Aim 64 leaves the weapon unturned on both sides.
  DXImageList1.DrawRotate(Screen(), name, Round(s.X), Round(s.Y - 17), 30, w.Height, 0, 0.5, 0.5, d ? s.Aim - 64 : 64 - s.Aim);
}

// The crosshair never sits on the fighter's own body.
constexpr double NearestCrosshair = 20;
}  // namespace

void DrawCrosshair(const PlayerSlot& p, int pointerX, int pointerY) {
  const double gx = p.X, gy = p.Y - GunHeight;
  double ux, uy;
  AimDirection(p, 0, ux, uy);
  // The crosshair lies on the line of fire, as far from the gun as the pointer is. With the gun at
  // 100,100, the pointer at 130,140 and the direction 1,0, the distance is 50 and the crosshair
  // lands at 150,100. That is more than 4 pixels from the pointer, so the second picture marks the
  // pointer itself.
  const double d = std::max(NearestCrosshair, std::hypot(pointerX - gx, pointerY - gy));
  const int x = Round(gx + d * ux), y = Round(gy + d * uy);
  DXImageList1.Draw(Screen(), CrosshairPicture, x - 6, y - 6, 0);
  if (std::abs(pointerX - x) > 4 || std::abs(pointerY - y) > 4)
    DXImageList1.Draw(Screen(), CrosshairPicture, pointerX - 6, pointerY - 6, 1);
}

namespace {
void DrawAimingMark(int slot) {
  const PlayerSlot& p = Slots[slot];
  // A pointer's crosshair is drawn with each picture (DrawCrosshair).
  if (PointerAims[slot]) return;
  const MoverScope mover(MoverId(MoverFighter, slot), p.X, p.Y);
  if (p.Facing == -1) {
    DXImageList1.DrawRotate(Screen(), MuskaPicture, Round(p.X + 50 * CosStep(192 - p.Aim)),
                            Round(p.Y - 17 + 50 * SinStep(192 - p.Aim)), 5, 5, 0, 0.5, 0.5, 192 - p.Aim);
  } else {
    DXImageList1.DrawRotate(Screen(), MuskaPicture, Round(p.X - 50 * CosStep(p.Aim + 64)),
                            Round(p.Y - 17 - 50 * SinStep(p.Aim + 64)), 5, 5, 0, 0.5, 0.5, p.Aim - 64);
  }
}

// Hundreds only when not 0, tens when not 0 or after hundreds, units always. Numbers past
// three places show 999.
int DrawNumber(int value, const int (&x)[3], int y) {
  int n = std::clamp(value, 0, 999);
  int digits[3] = {n / 100, n / 10 % 10, n % 10};
  // 105 starts at place 0 and draws its middle 0, 42 starts at place 1, and 0 starts at place 2
  // with a single digit. The caller gets this index to set a minus sign before the first digit.
  int first = digits[0] != 0 ? 0 : digits[1] != 0 ? 1 : 2;
  for (int i = first; i < 3; ++i) DXImageList1.Draw(Screen(), DigitPictures[digits[i]], x[i], y, 0);
  return first;
}

// Left edges in pixels, filled by position below, so a field added or moved here shifts the
// numbers in all the layouts.
struct PanelLayout {
  int Weapon, Health, HealthDigits[3], Armour, ArmourDigits[3], AmmoDigits[3], Patrons, FragDigits[3];
};
constexpr PanelLayout OnePlayer{315, 220, {240, 260, 280}, 40, {60, 80, 100}, {360, 380, 400}, 425, {580, 600, 620}};
constexpr PanelLayout TwoPlayers[2] = {
    {220, 40, {60, 80, 100}, 130, {150, 170, 190}, {265, 285, 305}, 245, {10, 25, 40}},
    {540, 360, {380, 400, 420}, 450, {470, 490, 510}, {585, 605, 625}, 565, {580, 600, 620}},
};

void DrawPanel(const PlayerSlot& s, const PanelLayout& l) {
  constexpr int Row = 461;
  const int w = WeaponIndex(s.Weapon);
  DXImageList1.Draw(Screen(), WeapsPicture, l.Weapon, Row, w);
  DXImageList1.Draw(Screen(), MedPicture, l.Health, Row, 0);
  // A dead player's health below 0 shows as 0.
  DrawNumber(std::max(s.Health, 0), l.HealthDigits, Row);
  if (s.Armour > 0) {
    DXImageList1.Draw(Screen(), std::string{'b', ArmourLetter(s.Armour)}, l.Armour, Row, 0);
    DrawNumber(s.Armour, l.ArmourDigits, Row);
  }
  // The bolt pistol shows neither a count nor an icon for ammunition.
  if (w != BoltPistol) {
    const int32_t kind = Weapons[w].Ammo;
    DrawNumber(s.Ammo[kind], l.AmmoDigits, Row);
    // The icons start with the first kind that runs out.
    DXImageList1.Draw(Screen(), PatronsPicture, l.Patrons, 460, kind - AmmoShells);
  }
  // The absolute value is taken as long long, so even the lowest 32-bit count does not overflow.
  // For -12 lead is 1, and in the one-player layout the minus goes to 600 - 10 = 590.
  int lead = DrawNumber(static_cast<int>(std::min<long long>(std::llabs(s.Frags), 999)), l.FragDigits, 10);
  if (s.Frags < 0) DXImageList1.Draw(Screen(), MinusPicture, l.FragDigits[lead] - 10, 20, 0);
}
}  // namespace

void MarkDrawnFighters() {
  std::fill(std::begin(DrawnFlag), std::end(DrawnFlag), false);
  for (int i = 1; i <= MaxSlots; ++i) {
    const PlayerSlot& s = Slots[i];
    DrawnFlag[i] = s.Alive && InSight(i, s);
  }
}

void DrawFighters() {
  MarkDrawnFighters();
  for (int i = 1; i <= MaxSlots; ++i)
    if (DrawnFlag[i]) DrawFighter(i);
}

void DrawFrontHands() {
  for (int i = 1; i <= MaxSlots; ++i) {
    const PlayerSlot& s = Slots[i];
    // Alive is tested again because a fighter may have died since DrawnFlag was set.
    if (!s.Alive || !DrawnFlag[i] || !OnFeet(s.Pose)) continue;
    const MoverScope mover(MoverId(MoverFighter, i), s.X, s.Y);
    DrawHand(i, Weapons[WeaponIndex(s.Weapon)].FrontHand, 19);
  }
}

void DrawAimingMarks() {
  bool anyAlive = false;
  for (int i = 1; i <= MaxSlots; ++i) anyAlive = anyAlive || Slots[i].Alive;
  if (!anyAlive) return;
  // Two players on one screen each see their own mark, a dead one's left out.
  if (Match.HumanCount == 2 && !OverNetwork()) {
    for (int i = 1; i <= 2; ++i)
      if (Slots[i].Alive) DrawAimingMark(i);
  } else if ((Match.HumanCount == 1 || OverNetwork()) && IsFighterSlot(LocalSlot)) {
    DrawAimingMark(LocalSlot);
  }
}

namespace {
// A line of the fighter's colour along the top of its panel.
void PanelLine(int slot, int left, int width) {
  const SuitColour c = FighterColour(slot);
  Screen().FillRect(left, 458, width, 2, Rgb565(c.R, c.G, c.B));
}
}  // namespace

void DrawStatusPanels() {
  // Both slots must be fighters for the split panel; otherwise the next branch shows at most one.
  if (OverNetwork() && LocalSlotCount == 2 && IsFighterSlot(LocalSlot) && IsFighterSlot(LocalSlot + 1)) {
    // A network machine's two players, each with a panel of its own.
    DrawPanel(Slots[LocalSlot], TwoPlayers[0]);
    DrawPanel(Slots[LocalSlot + 1], TwoPlayers[1]);
    PanelLine(LocalSlot, 0, 320);
    PanelLine(LocalSlot + 1, 320, 320);
  } else if (OverNetwork() || Match.HumanCount == 1) {
    // A network machine whose LocalSlot is no fighter gets no panel.
    if (!IsFighterSlot(LocalSlot)) return;
    DrawPanel(Slots[LocalSlot], OnePlayer);
    PanelLine(LocalSlot, 0, 640);
  } else if (Match.HumanCount == 2) {
    DrawPanel(Slots[1], TwoPlayers[0]);
    DrawPanel(Slots[2], TwoPlayers[1]);
    PanelLine(1, 0, 320);
    PanelLine(2, 320, 320);
  }
}
