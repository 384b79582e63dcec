#pragma once
// Where the arena's objects meet the fighters, once a frame: health kits, weapons, armour and
// ammunition taken and coming back, the power-ups and their glow, the doors moving and the
// buttons pressed. The objects themselves, their lists and how a map places them, are world/'s.

// Phase 22: power-ups, the wearing off of extra health, kits, weapons, armour.
void ItemsPass();
// Phase 23: every door moves and writes its cells into MapGrid, then every button is drawn and
// pressed by the fighters in its zone. Runs also after the match is over and in replays.
void DoorsPass();
struct ButtonRecord;
struct PlayerSlot;
// A fighter standing there presses the button: the zone in front of where it is mounted.
bool InPressZone(const ButtonRecord& b, const PlayerSlot& f);
// A press of button i: starts its door when the door rests at an end the button may move it from.
void PressButton(int i);
// Phase 24: ammunition.
void AmmoPickupsPass();
// The power-up part of the items pass: timers, holder, pickup, the orb's picture.
void UpdatePowerUps();
// Phase 30: the glow pixels around the holders.
void PowerUpAuras();
