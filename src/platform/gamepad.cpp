/*
 * Keeps a fixed table of open SDL controllers and copies their sticks and buttons into it once per
 * update. GamepadsUpdate starts SDL's controller support if need be, closes the pads that went,
 * opens new ones through Take and then refreshes each state. GamepadState and GamepadName only
 * look into that table, which is shared and has no lock.
 */
#include "platform/gamepad.h"

#include <SDL.h>

#include "platform/app.h"

namespace {
struct Pad {
  SDL_GameController* Controller = nullptr;
  SDL_JoystickID Id = -1;
  PadState State;
};
// Slot 0 is never filled, so a pad's number is its index.
Pad Pads[MaxPads + 1];
bool Started = false, Failed = false;

float Axis(SDL_GameController* c, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}
bool Button(SDL_GameController* c, SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; }

// SDL goes on listing a controller that is already open, so without this check each update would
// open it into another slot.
bool Held(SDL_JoystickID id) {
  for (int p = 1; p <= MaxPads; ++p)
    if (Pads[p].Controller && Pads[p].Id == id) return true;
  return false;
}

void Take(int index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  if (id < 0 || Held(id)) return;
  for (int p = 1; p <= MaxPads; ++p) {
    if (Pads[p].Controller) continue;
    // A failed open leaves the slot empty and still returns; the next update tries the device
    // again.
    if (SDL_GameController* c = SDL_GameControllerOpen(index)) Pads[p] = Pad{c, id, {}};
    return;
  }
}
}  // namespace

void GamepadsStart() {
  // A failed start is remembered too, so it is not tried again every tick.
  if (Started || Failed) return;
  // Controllers are read in the tick, not through events, so a headless game started here reads
  // them too.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Failed = true;
  else Started = true;
}

void GamepadsUpdate() {
  // Nobody holds a controller to a headless game: it asks for none unless told to.
  if (!Started && AppHeadless()) return;
  GamepadsStart();
  if (!Started) return;
  SDL_GameControllerUpdate();
  // Pulled pads go before new ones are taken, so a freed number can be given out in the same
  // update. Resetting the slot also clears its last buttons and Connected.
  for (int p = 1; p <= MaxPads; ++p) {
    Pad& pad = Pads[p];
    if (pad.Controller && !SDL_GameControllerGetAttached(pad.Controller)) {
      SDL_GameControllerClose(pad.Controller);
      pad = Pad{};
    }
  }
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
    if (SDL_IsGameController(i)) Take(i);
  for (int p = 1; p <= MaxPads; ++p) {
    Pad& pad = Pads[p];
    SDL_GameController* c = pad.Controller;
    if (!c) continue;
    PadState& s = pad.State;
    s.Connected = true;
    s.LeftX = Axis(c, SDL_CONTROLLER_AXIS_LEFTX), s.LeftY = Axis(c, SDL_CONTROLLER_AXIS_LEFTY);
    s.RightX = Axis(c, SDL_CONTROLLER_AXIS_RIGHTX), s.RightY = Axis(c, SDL_CONTROLLER_AXIS_RIGHTY);
    s.LeftTrigger = Axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.RightTrigger = Axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    s.A = Button(c, SDL_CONTROLLER_BUTTON_A), s.B = Button(c, SDL_CONTROLLER_BUTTON_B);
    s.X = Button(c, SDL_CONTROLLER_BUTTON_X), s.Y = Button(c, SDL_CONTROLLER_BUTTON_Y);
    s.LeftShoulder = Button(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    s.RightShoulder = Button(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    s.Up = Button(c, SDL_CONTROLLER_BUTTON_DPAD_UP), s.Down = Button(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    s.Left = Button(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT), s.Right = Button(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  }
}

PadState GamepadState(int pad) { return pad >= 1 && pad <= MaxPads ? Pads[pad].State : PadState{}; }

const char* GamepadName(int pad) {
  if (pad < 1 || pad > MaxPads || !Pads[pad].Controller) return "";
  const char* name = SDL_GameControllerName(Pads[pad].Controller);
  return name ? name : "";
}
