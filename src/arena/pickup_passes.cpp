/*
 * Brings taken pickups back, draws those present and hands them to fighters in reach. Each list
 * takes the same path: CountDown first, then for each present entry the picture and a test of
 * every slot. The view only decides the drawing, never who takes what. Ammunition is added here
 * without a limit, which CapAmmunition applies later.
 */
#include "arena/passes.h"

#include <cmath>

#include "core/fighters.h"
#include "effects/sound_at.h"
#include "actors/weapon_tables.h"
#include "core/components.h"
#include "core/mathx.h"
#include "core/state.h"
#include "world/pickups.h"
#include "world/powerups.h"
#include "world/view.h"

namespace {
constexpr const char* ArmourPictures[4] = {"", "gbron", "ybron", "rbron"};

const char* MedPicture(int32_t amount) { return amount == 5 ? "meds5" : amount == 10 ? "meds10" : "meds12"; }
const char* MedSound(int32_t amount) { return amount == 5 ? "med5" : amount == 10 ? "med10" : "med12"; }

// Runs before the pickup tests, so an entry whose time is up can be taken in the same frame, and
// one taken now starts counting in the next.
template <typename P>
void CountDown(P (&list)[PickupListSize + 1], int32_t count) {
  for (int i = 1; i <= count; ++i) {
    P& p = list[i];
    if (p.Present) continue;
    if (--p.Countdown <= 0) {
      p.Countdown = 0;
      p.Present = true;
    }
  }
}

// Armour and ammunition bob on a 255-step cycle.
void Advance(int32_t& phase) {
  // The phase runs from 1 to 255: 255 is followed by 1, not 0.
  if (++phase > 255) phase -= 255;
}

template <typename P>
bool InReach(const PlayerSlot& f, const P& p) {
  // Measured from a point 8 above the fighter's position, less than 8 pixels each way.
  return f.Alive && std::fabs(f.X - p.X) < 8 && std::fabs((f.Y - 8) - p.Y) < 8;
}

void MedKits() {
  CountDown(Pickups.MedPickups, Pickups.MedPickupCount);
  for (int i = 1; i <= Pickups.MedPickupCount; ++i) {
    MedPickup& m = Pickups.MedPickups[i];
    if (!m.Present) continue;
    if (CellVisible(m.CellX, m.CellY)) DXImageList1.Draw(DXDraw1.Back, MedPicture(m.Amount), m.X - m.Amount / 2, m.Y + 1, 0);
    // A kit taken by one fighter is still there for the later slots of this frame.
    for (int s = 1; s <= MaxSlots; ++s) {
      PlayerSlot& f = Slots[s];
      // A healthy fighter leaves the small kits lying; the kit of 12 is taken at any health.
      if (!InReach(f, m) || (f.Health >= 100 && m.Amount != 12)) continue;
      m.Present = false;
      if (m.Amount == 12) {
        // May go above 100; ItemsPass wears the surplus off.
        f.Health += 100;
        m.Countdown = 3500;
      } else {
        // A kit of 10 gives 35 health, at most up to 100, and returns after 1200 frames.
        f.Health += Round(m.Amount * 3.5);
        if (f.Health > 100) f.Health = 100;
        m.Countdown = m.Amount * 120;
      }
      PlaySoundAtPoint(MedSound(m.Amount), f.X, f.Y);
    }
  }
}

void WeaponPickupsPass() {
  CountDown(Pickups.WeaponPickups, Pickups.WeaponPickupCount);
  for (int i = 1; i <= Pickups.WeaponPickupCount; ++i) {
    WeaponPickup& w = Pickups.WeaponPickups[i];
    if (!w.Present) continue;
    if (CellVisible(w.CellX, w.CellY)) DXImageList1.Draw(DXDraw1.Back, Weapons[w.Weapon].PickupPicture, w.X - 15, w.Y - 4, 0);
    for (int s = 1; s <= MaxSlots; ++s) {
      PlayerSlot& f = Slots[s];
      if (!InReach(f, w)) continue;
      w.Present = false;
      w.Countdown = 1200;
      // Only a weapon not owned before is put in the fighter's hand.
      if (!f.HasWeapon[w.Weapon]) f.Weapon = w.Weapon;
      f.HasWeapon[w.Weapon] = true;
      // A weapon put in hand must not inherit the wind-up of the one before; an owned one taken
      // again also stops the gun.
      f.Charge = 0;
      PlaySoundAtPoint("wpick", f.X, f.Y);
      f.Ammo[Weapons[w.Weapon].Ammo] += Weapons[w.Weapon].PickupAmmo;
    }
  }
}

void Armour() {
  CountDown(Pickups.ArmourPickups, Pickups.ArmourPickupCount);
  for (int i = 1; i <= Pickups.ArmourPickupCount; ++i) {
    ArmourPickup& a = Pickups.ArmourPickups[i];
    if (!a.Present) continue;
    Advance(a.Phase);
    if (CellVisible(a.CellX, a.CellY))
      DXImageList1.Draw(DXDraw1.Back, ArmourPictures[a.Kind], a.X - 7, Round(a.Y + 5 * SinStep(4 * a.Phase)) - 13, 0);
    // Kinds 1, 2 and 3 fill up to 100, 150 and 200. Armour is set, not added: a fighter with 120
    // leaves kind 1 and goes to 150 with kind 2.
    const int32_t full = a.Kind * 50 + 50;
    for (int s = 1; s <= MaxSlots; ++s) {
      PlayerSlot& f = Slots[s];
      if (!InReach(f, a) || f.Armour >= full) continue;
      a.Present = false;
      a.Countdown = 1500;
      f.Armour = full;
      PlaySoundAtPoint("bpick", f.X, f.Y);
    }
  }
}
}  // namespace

void ItemsPass() {
  UpdatePowerUps();
  // Extra health falls by one every 23 frames, before the kits, so a kit taken now counts in full
  // this frame.
  if (Match.FrameCounter % 23 == 0)
    for (int s = 1; s <= MaxSlots; ++s)
      if (Slots[s].Health > 100) Slots[s].Health -= 1;
  MedKits();
  WeaponPickupsPass();
  Armour();
}

void AmmoPickupsPass() {
  CountDown(Pickups.AmmoPickups, Pickups.AmmoPickupCount);
  for (int i = 1; i <= Pickups.AmmoPickupCount; ++i) {
    AmmoPickup& a = Pickups.AmmoPickups[i];
    if (!a.Present) continue;
    Advance(a.Phase);
    // The picture sways once and bobs four times per cycle, but the reach is tested against the
    // fixed position.
    if (CellVisible(a.CellX, a.CellY))
      DXImageList1.Draw(DXDraw1.Back, AmmoKinds[a.Kind].PickupPicture, Round(6 * CosStep(a.Phase)) + a.X - 7,
                        Round(a.Y + 5 * SinStep(4 * a.Phase)) - 15, 0);
    for (int s = 1; s <= MaxSlots; ++s) {
      PlayerSlot& f = Slots[s];
      // There is no test of need: a fighter already at its cap takes the ammunition too.
      if (!InReach(f, a)) continue;
      a.Present = false;
      a.Countdown = 1000;
      f.Ammo[a.Kind] += AmmoKinds[a.Kind].PickupAmount;
      PlaySoundAtPoint("tammo", f.X, f.Y);
    }
  }
}
