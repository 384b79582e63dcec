#pragma once
// The front end's own sounds: a soft tick when the pointer comes onto a control, a knock when
// a button is pressed, two notes when a choice changes.
#include <cstdint>

namespace menu {
// A control is under the pointer this tick (every control a screen offers, menu_focus.h, says
// so); `id` tells it from the others. The tick sounds only when the pointer moves onto a
// different control.
void Hovered(int32_t id);
void Clicked();
void ChoiceChanged();
// Once a tick, after the screens: sounds the tick for a new control under the pointer.
void EndOfMenuTick();
}  // namespace menu
