#pragma once
// Game controllers as SDL knows them, plugged in or pulled out at any time. Up to MaxPads are
// held, numbered 1..MaxPads in the order they came; a pad pulled out frees its number for the
// next one.
inline constexpr int MaxPads = 4;

struct PadState {
  bool Connected = false;
  float LeftX = 0, LeftY = 0, RightX = 0, RightY = 0;  // -1..1, down and right positive
  float LeftTrigger = 0, RightTrigger = 0;             // 0..1
  bool A = false, B = false, X = false, Y = false;
  bool LeftShoulder = false, RightShoulder = false;
  bool Up = false, Down = false, Left = false, Right = false;
};

// Opens the controllers that came and lets go of those that went, then reads them all; once a
// tick before GamepadState. The first call in a window starts SDL's controller support; a
// headless game reads no controller until GamepadsStart.
void GamepadsUpdate();
// Starts SDL's controller support, headless too.
void GamepadsStart();
// Pad 1..MaxPads as the last update read it; a number without a pad reads as not connected.
PadState GamepadState(int pad);
// The controller's name as SDL gives it ("" without one).
const char* GamepadName(int pad);
