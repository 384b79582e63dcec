#pragma once
// The fire and next-weapon actions of a slot.

// Action 8. A dead fighter asks to spawn; the shot of a living one belongs to the weapons,
// which fill this in.
void FireAction(int slot);
// Action 9: the next weapon after the one in hand that is owned and has ammunition for a shot
// (weapon 1 always has); one press switches once.
void NextWeaponAction(int slot);
