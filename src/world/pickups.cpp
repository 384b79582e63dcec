#include "world/pickups.h"

#include <cmath>

#include "actors/slots.h"
#include "actors/sound_at.h"
#include "actors/visibility.h"
#include "actors/weapon_tables.h"
#include "core/components.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/state.h"
#include "world/map_objects.h"
#include "world/powerups.h"

PickupState Pickups = {};

namespace {
constexpr const char* ArmourPictures[4] = {"", "gbron", "ybron", "rbron"};

const char* MedPicture(int32_t amount) { return amount == 5 ? "meds5" : amount == 10 ? "meds10" : "meds12"; }
const char* MedSound(int32_t amount) { return amount == 5 ? "med5" : amount == 10 ? "med10" : "med12"; }

// The next entry of a list, or none once the working entries are full: a pickup the frame
// never visits would lie there for ever and still draw the computer players.
template <typename P>
P* Append(P (&list)[PickupListSize + 1], int32_t& count) {
  if (count >= WorkingPickups) return nullptr;
  P& p = list[++count];
  p = P{};
  p.Present = true;
  return &p;
}

template <typename P>
void Clear(P (&list)[PickupListSize + 1], int32_t& count) {
  for (P& p : list) p = P{};
  count = 0;
}

template <typename P>
void SetCells(P (&list)[PickupListSize + 1], int32_t count) {
  for (int i = 1; i <= count; ++i) {
    list[i].CellX = static_cast<uint8_t>(list[i].X / 10);
    list[i].CellY = static_cast<uint8_t>(list[i].Y / 10);
  }
}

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
  if (++phase > 255) phase -= 255;
}

template <typename P>
bool InReach(const PlayerSlot& f, const P& p) {
  return f.Alive && std::fabs(f.X - p.X) < 8 && std::fabs((f.Y - 8) - p.Y) < 8;
}

void MedKits() {
  CountDown(MedPickups, MedPickupCount);
  for (int i = 1; i <= MedPickupCount; ++i) {
    MedPickup& m = MedPickups[i];
    if (!m.Present) continue;
    if (CellVisible(m.CellX, m.CellY))
      DXImageList1.Draw(DXDraw1.Back, MedPicture(m.Amount), m.X - m.Amount / 2, m.Y + 1, 0);
    // A kit taken by one fighter is still there for the later slots of this frame.
    for (int s = 1; s <= MaxSlots; ++s) {
      PlayerSlot& f = Slots[s];
      if (!InReach(f, m) || (f.Health >= 100 && m.Amount != 12)) continue;
      m.Present = false;
      if (m.Amount == 12) {
        f.Health += 100;
        m.Countdown = 3500;
      } else {
        f.Health += Round(m.Amount * 3.5);
        if (f.Health > 100) f.Health = 100;
        m.Countdown = m.Amount * 120;
      }
      PlaySoundAtPoint(MedSound(m.Amount), f.X, f.Y);
    }
  }
}

void WeaponPickupsPass() {
  CountDown(WeaponPickups, WeaponPickupCount);
  for (int i = 1; i <= WeaponPickupCount; ++i) {
    WeaponPickup& w = WeaponPickups[i];
    if (!w.Present) continue;
    if (CellVisible(w.CellX, w.CellY)) DXImageList1.Draw(DXDraw1.Back, Weapons[w.Weapon].PickupPicture, w.X - 15, w.Y - 4, 0);
    for (int s = 1; s <= MaxSlots; ++s) {
      PlayerSlot& f = Slots[s];
      if (!InReach(f, w)) continue;
      w.Present = false;
      w.Countdown = 1200;
      if (!f.HasWeapon[w.Weapon]) f.Weapon = w.Weapon;
      f.HasWeapon[w.Weapon] = true;
      f.Charge = 0;
      PlaySoundAtPoint("wpick", f.X, f.Y);
      f.Ammo[Weapons[w.Weapon].Ammo] += Weapons[w.Weapon].PickupAmmo;
    }
  }
}

void Armour() {
  CountDown(ArmourPickups, ArmourPickupCount);
  for (int i = 1; i <= ArmourPickupCount; ++i) {
    ArmourPickup& a = ArmourPickups[i];
    if (!a.Present) continue;
    Advance(a.Phase);
    if (CellVisible(a.CellX, a.CellY))
      DXImageList1.Draw(DXDraw1.Back, ArmourPictures[a.Kind], a.X - 7, Round(a.Y + 5 * SinStep(4 * a.Phase)) - 13, 0);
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

void ClearPickupLists() {
  Clear(MedPickups, MedPickupCount);
  Clear(WeaponPickups, WeaponPickupCount);
  Clear(ArmourPickups, ArmourPickupCount);
  Clear(AmmoPickups, AmmoPickupCount);
}

void RegisterPickup(int32_t code, int col, int row) {
  if (code >= 30 && code <= 32) {
    const int32_t amount = code == 30 ? 5 : code == 31 ? 10 : 12;
    if (MedPickup* m = Append(MedPickups, MedPickupCount)) {
      m->Amount = amount;
      m->X = col * 10 + 5;
      m->Y = row * 10 + 10 - amount;
    }
  } else if (code >= 11 && code <= 19) {
    if (WeaponPickup* w = Append(WeaponPickups, WeaponPickupCount)) {
      w->Weapon = code == 11 ? OrbCannon : code - 10;
      w->X = col * 10 - 2;
      w->Y = row * 10;
    }
  } else if (code >= 20 && code <= 25) {
    // The phase is drawn even for a pickup past the working ones, so the tiles after it look
    // the same whatever the map's count.
    const int32_t phase = Random(256);
    if (AmmoPickup* a = Append(AmmoPickups, AmmoPickupCount)) {
      a->Kind = code - 19;
      a->Phase = phase;
      a->X = col * 10 + 5;
      a->Y = row * 10 + 5;
    }
  } else if (code >= 33 && code <= 35) {
    const int32_t phase = Random(256);
    if (ArmourPickup* a = Append(ArmourPickups, ArmourPickupCount)) {
      a->Kind = code - 32;
      a->Phase = phase;
      a->X = col * 10 + 5;
      a->Y = row * 10 + 4;
    }
  } else if (code == 41) {
    PlacePowerUp(Quad, col, row);
  } else if (code == 42) {
    PlacePowerUp(God, col, row);
  }
}

void FinishPickupCells() {
  SetCells(MedPickups, MedPickupCount);
  SetCells(WeaponPickups, WeaponPickupCount);
  SetCells(ArmourPickups, ArmourPickupCount);
  SetCells(AmmoPickups, AmmoPickupCount);
}

void ItemsPass() {
  UpdatePowerUps();
  if (FrameCounter % 23 == 0)
    for (int s = 1; s <= MaxSlots; ++s)
      if (Slots[s].Health > 100) Slots[s].Health -= 1;
  MedKits();
  WeaponPickupsPass();
  Armour();
}

void AmmoPickupsPass() {
  CountDown(AmmoPickups, AmmoPickupCount);
  for (int i = 1; i <= AmmoPickupCount; ++i) {
    AmmoPickup& a = AmmoPickups[i];
    if (!a.Present) continue;
    Advance(a.Phase);
    if (CellVisible(a.CellX, a.CellY))
      DXImageList1.Draw(DXDraw1.Back, AmmoKinds[a.Kind].PickupPicture, Round(6 * CosStep(a.Phase)) + a.X - 7,
                        Round(a.Y + 5 * SinStep(4 * a.Phase)) - 15, 0);
    for (int s = 1; s <= MaxSlots; ++s) {
      PlayerSlot& f = Slots[s];
      if (!InReach(f, a)) continue;
      a.Present = false;
      a.Countdown = 1000;
      f.Ammo[a.Kind] += AmmoKinds[a.Kind].PickupAmount;
      PlaySoundAtPoint("tammo", f.X, f.Y);
    }
  }
}
