// The weapon passes late in the frame: firing sounds and delays, the hold-to-fire weapons,
// shell casings and the marks the traces leave.
#include <algorithm>

#include "core/fighters.h"
#include "effects/sound_at.h"
#include "actors/weapon_tables.h"
#include "actors/weapons.h"
#include "core/fighter_input.h"
#include "core/mathx.h"
#include "core/movers.h"
#include "core/random.h"
#include "core/vocabulary.h"
#include "platform/app.h"
#include "world/grid.h"
#include "world/view.h"

bool ShotOfTheDead[MaxSlots + 1];

namespace {
// The eight neighbours of a pixel, clockwise on screen from the right; the entry four further on
// lies opposite.
const int SpinDX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int SpinDY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

bool FireHeld(int s) { return FighterInputs[s].Buttons[ControlFire]; }

// The glint at a bullet trace's end. The offsets are drawn whether or not it is seen, so that
// what one machine sees never changes the next random number.
void BulletGlint(int s) {
  const BulletRecord& r = Shots.BulletMarks[s];
  Surface& screen = DXDraw1.Back;
  for (int n = 0; n < 2; ++n) {
    int x = r.X + Random(2);
    int y = r.Y + Random(2);
    if (r.Visible) screen.SetPixel(x, y, Rgb565(250, 200, 200));
  }
}

void DrawRailBeams() {
  Surface& screen = DXDraw1.Back;
  for (int s = 1; s <= MaxSlots; ++s) {
    const PlayerSlot& p = Slots[s];
    if (!p.Alive || p.Weapon != RailGun || p.FireDelay <= 14 || !p.TraceVisible) continue;
    // The beam fades with the delay: 44 would give blue 240, 15 gives 8, and from 14 down nothing
    // is drawn.
    screen.SetPenColor(40, 0, 8 * (p.FireDelay - 14));
    screen.MoveTo(p.TraceStartX, p.TraceStartY);
    screen.LineTo(p.TraceEndX, p.TraceEndY);
  }
}

void DrawPelletMarks() {
  Surface& screen = DXDraw1.Back;
  for (int s = 1; s <= MaxSlots; ++s) {
    PelletRecord& r = Shots.Pellets[s];
    int w = Slots[s].Weapon;
    if (r.Timer <= 0 || (w != Shotgun && w != DoubleShotgun)) continue;
    // Counted down before drawing, so a fresh timer of 20 starts at grey 152 and the last marks
    // are black.
    r.Timer -= 1;
    int t = r.Timer;
    uint16_t grey = Rgb565(8 * t, 8 * t, 8 * t);
    for (int k = 1; k <= r.Count && k <= 10; ++k) {
      if (r.Visible) screen.SetPixel(r.X[k], r.Y[k], grey);
      // Both offsets are drawn even for unseen marks, which keeps the random sequence equal on all
      // machines.
      int dy = Random(2);
      int dx = Random(2);
      if (r.Visible) screen.SetPixel(r.X[k] + dx, r.Y[k] + dy, grey);
    }
  }
}

// Fires nothing itself: when the delay has run out with the button held, it asks for the shot
// sound, which the next WeaponSoundsAndDelays plays, and draws the glint.
void BulletGunPass() {
  for (int s = 1; s <= MaxSlots; ++s) {
    const PlayerSlot& p = Slots[s];
    if (p.Alive && p.Weapon == MachineGun && p.FireDelay == 0 && FireHeld(s) && p.Ammo[AmmoRounds] > 0) {
      Slots[s].ShotSound = true;
      BulletGlint(s);
    }
  }
}

// Charge is the barrel's state: 0 is idle, Fire sets it to 1, and it then grows by one a frame.
// Shots start at 21. A release or an empty gun sets -20, which climbs back to 0.
void SpinningGunPass() {
  for (int s = 1; s <= MaxSlots; ++s) {
    PlayerSlot& p = Slots[s];
    if (!p.Alive || p.Weapon != SpinningGun) continue;
    if (p.Charge == 1) PlaySoundAtPoint("w51", p.X, p.Y);
    if (p.Charge == -20) PlaySoundAtPoint("w52", p.X, p.Y);
    if (p.Charge != 0) p.Charge += 1;
    // Only a turning barrel spins down: an idle empty gun stays quiet and can be put away.
    if (p.Charge > 0 && (!FireHeld(s) || p.Ammo[AmmoRounds] <= 0)) p.Charge = -20;
    if (p.FireDelay == 0 && FireHeld(s) && p.Charge > 20) {
      Fire(s);
      p.ShotSound = true;
    }
    if (p.Charge > 20) BulletGlint(s);
  }
}
}  // namespace

void WeaponSoundsAndDelays() {
  for (int s = 1; s <= MaxSlots; ++s) {
    PlayerSlot& p = Slots[s];
    if (p.Alive && p.ShotSound) {
      if (IsWeapon(p.Weapon) && !ShotOfTheDead[s]) PlaySoundAtPoint(Weapons[p.Weapon].ShotSound, p.X, p.Y);
      p.ShotSound = false;
      ShotOfTheDead[s] = false;
    }
  }
  // Runs for dead slots too. A delay set earlier in the frame already loses one here: the machine
  // gun's 4 becomes 3.
  for (int s = 1; s <= MaxSlots; ++s)
    if (Slots[s].FireDelay > 0) Slots[s].FireDelay -= 1;
}

// Fire at Charge 0 only sets it to 1; this pass then raises it to 2 and shoots. Running dry or
// letting go sets -15, and no shot follows until the count is back at 0 and Fire starts it again.
void HeldBulletGunPass() {
  for (int s = 1; s <= MaxSlots; ++s) {
    PlayerSlot& p = Slots[s];
    if (p.Weapon != HeavyGun) continue;
    // Stands before the sound test, so running dry is heard in the same frame, while a release
    // below is heard in the next.
    if (p.Charge > 0 && p.Ammo[AmmoCells] <= 0) p.Charge = -15;
    if (p.Charge == -15) PlaySoundAtPoint("w81e", p.X, p.Y);
    if (p.Charge != 0) p.Charge += 1;
    if (p.Charge > 0 && !FireHeld(s)) p.Charge = -15;
    if (p.FireDelay == 0 && FireHeld(s) && p.Charge > 0) {
      Fire(s);
      p.ShotSound = true;
    }
  }
}

namespace {
// Reads eight entries from c on, so the caller must make sure that they all lie in the pool.
bool NoneActive(const Casing* c) {
  return !(c[0].Active | c[1].Active | c[2].Active | c[3].Active | c[4].Active | c[5].Active | c[6].Active | c[7].Active);
}
}  // namespace

void UpdateCasings() {
  Surface& screen = DXDraw1.Back;
  const uint16_t dark = Rgb565(150, 130, 130), light = Rgb565(200, 170, 170);
  for (int i = 1; i <= CasingPoolSize; ++i) {
    // Most of the pool lies idle: eight at a time where none flies.
    if (i + 7 <= CasingPoolSize && NoneActive(Shots.Casings + i)) {
      // With the loop's own step this moves on by eight: from 1, entries 1 to 8 are passed over
      // and 9 is next.
      i += 7;
      continue;
    }
    Casing& c = Shots.Casings[i];
    if (!c.Active) continue;
    // The added 8 keeps the remainder from going negative: frame 0 with step -1 becomes 7.
    c.SpinFrame = (c.SpinFrame + c.SpinStep + 8) % 8;
    c.X += c.VX;
    c.Y += c.VY;
    c.VY += 0.04;
    int32_t cell = MapCell(Round(c.X) / 10, Round(c.Y) / 10, Platform);
    // A casing that lands is still drawn once below, as the flag is only read at the top of the
    // loop.
    if (c.X < 0 || c.X > 640 || cell == Platform || cell == Wall) c.Active = false;
    int x = Round(c.X), y = Round(c.Y), f = c.SpinFrame;
    const MoverScope mover(MoverId(MoverCasing, i), c.X, c.Y);
    screen.SetPixel(x, y, dark);
    screen.SetPixel(x + SpinDX[f], y + SpinDY[f], dark);
    screen.SetPixel(x + SpinDX[(f + 4) % 8], y + SpinDY[(f + 4) % 8], light);
  }
}

// Three of these draw random numbers, so their order is part of what all machines must share.
void DrawTraces() {
  DrawRailBeams();
  DrawPelletMarks();
  BulletGunPass();
  SpinningGunPass();
}

void CapAmmunition() {
  for (int s = 1; s <= MaxSlots; ++s) {
    PlayerSlot& p = Slots[s];
    if (!p.Alive) continue;
    // Pickups add without a limit and are cut here: 245 rounds and 50 more become 250. The kind
    // "none" is left out.
    for (int k = AmmoShells; k < AmmoKindCount; ++k) p.Ammo[k] = std::min(p.Ammo[k], AmmoKinds[k].Cap);
  }
}

// Needs the grid ComputeVisibility filled for this frame.
void MarkShotVisibility() {
  for (int s = 1; s <= MaxSlots; ++s) {
    PelletRecord& pr = Shots.Pellets[s];
    // The second pellet's end speaks for all ten marks.
    if (pr.Timer > 0) pr.Visible = IsVisible(pr.X[2], pr.Y[2]);
    BulletRecord& br = Shots.BulletMarks[s];
    if (br.Timer > 0) br.Visible = IsVisible(br.X, br.Y);
    PlayerSlot& p = Slots[s];
    // A beam shows when either end is seen; the stretch between is not tested.
    if (p.Alive) p.TraceVisible = IsVisible(p.TraceEndX, p.TraceEndY) || IsVisible(p.TraceStartX, p.TraceStartY);
  }
}

void ClearShots() { Shots = ShotState{}; }
