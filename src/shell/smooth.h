#pragma once
// Smooth motion: in a window the match's picture is put down as often as the display shows one,
// every moving thing placed between its last two simulated places, while the simulation keeps
// its 30 ms tick. Only the pictures change: the frames, the recording and the network do not.
#include <cstdint>

// [Graphic] smooth: 1 (the default) at the display's refresh rate, 0 one picture a tick, 2 and
// up that many pictures a second.
extern int32_t SmoothRate;
// Hands the rate to the window.
void ApplySmoothRate();
// This tick's picture moves things between frames: a running match in a window (the tick then
// leaves the picture to the pictures between ticks).
bool SmoothMotion();
// With smooth motion the tick only simulates and plays; the pictures come between the ticks, t
// of the way from the last tick to the next.
void PresentBetweenTicks(double t);
