#include "shell/input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actors/tuning.h"
#include "actors/fighter_draw.h"
#include "core/fighters.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "effects/shots.h"
#include "platform/gamepad.h"
#include "platform/key_codes.h"
#include "shell/menu_state.h"

KeyBindingSet Oneplayer{}, Twoplayers1{}, Twoplayers2{};
bool AimAtPointer = true;

namespace {
bool PointerAimed[MaxSlots + 1];
}  // namespace

bool AimedAtPointer(int slot) { return slot >= 1 && slot <= MaxSlots && PointerAimed[slot]; }
void ForgetPointerAims() {
  for (bool& a : PointerAimed) a = false;
}

void PointAimingMarks() {
  const bool live = !Match.MatchOver && (Mode == MatchMode::Local || OverNetwork());
  for (int i = 1; i <= MaxSlots; ++i) PointerAims[i] = live && Slots[i].Alive && PointerAimed[i];
}
char LetterByKeyLower[91], LetterByKeyUpper[91];

void RebindKey(int32_t index, int32_t key) {
  KeyBindingSet* set = index <= 7 ? &Oneplayer : index <= 17 ? &Twoplayers1 : &Twoplayers2;
  int k = index % 10;
  if (k < BindLeft || k > BindNextWeapon || index > 27) return;
  set->Keys[k] = key;
  RebindIndex = 0;
}

bool KeyBoundByLocalPlayer(int32_t key) {
  auto in = [key](const KeyBindingSet& set) {
    for (int k = BindLeft; k <= BindNextWeapon; ++k)
      if (set.Keys[k] == key && !(set.Mouse && k >= BindAimUp)) return true;
    return false;
  };
  if (!InFrontEnd() && Match.SlotKind[2] == SlotHuman && !OverNetwork()) return in(Twoplayers1) || in(Twoplayers2);
  return in(Oneplayer);
}

namespace {
// Pressed since the last tick ended; a release of such a key waits.
bool KeyUnseen[256], KeyReleaseWaits[256];
bool MouseUnseen = false, MouseReleaseWaits = false;
}  // namespace

void PressKey(int32_t key) {
  if (key < 0 || key > 255) return;
  KeyDown[key] = true;
  KeyUnseen[key] = true;
  KeyReleaseWaits[key] = false;
}

void ReleaseKey(int32_t key) {
  if (key < 0 || key > 255) return;
  // A chord typed within one tick (Ctrl+S) keeps its Ctrl, Shift or Alt until the tick that
  // sees the key it was held for.
  const bool modifier = key == VkShift || key == VkCtrl || key == VkAlt;
  const bool heldForAKey = modifier && std::any_of(std::begin(KeyUnseen), std::end(KeyUnseen), [](bool b) { return b; });
  if (KeyUnseen[key] || heldForAKey) KeyReleaseWaits[key] = true;
  else KeyDown[key] = false;
}

int32_t MousePressX = 0, MousePressY = 0;

void PressMouse(int button) {
  MousePressX = MouseX;
  MousePressY = MouseY;
  if (button == 0) {
    MouseLeft = true;
    MouseRight = false;
  } else if (button == 1) {
    MouseRight = true;
    MouseLeft = false;
  } else {
    return;
  }
  MouseUnseen = true;
  MouseReleaseWaits = false;
}

void ReleaseMouse() {
  if (MouseUnseen) {
    MouseReleaseWaits = true;
    return;
  }
  MouseLeft = false;
  MouseRight = false;
}

namespace {
bool WheelTurned = false;
}  // namespace

void TurnMouseWheel(int steps) {
  if (steps != 0) WheelTurned = true;
}

void ReleaseTapsAfterTick() {
  WheelTurned = false;
  // Nearly every tick no release waits: the tables are looked at and cleared whole.
  static constexpr bool NoKeys[256] = {};
  if (std::memcmp(KeyReleaseWaits, NoKeys, sizeof NoKeys) != 0)
    for (int k = 0; k < 256; ++k)
      if (KeyReleaseWaits[k]) KeyDown[k] = false;
  std::memset(KeyUnseen, 0, sizeof KeyUnseen);
  std::memset(KeyReleaseWaits, 0, sizeof KeyReleaseWaits);
  if (MouseReleaseWaits) MouseLeft = MouseRight = false;
  MouseUnseen = MouseReleaseWaits = false;
}

void BuildLetterByKey() {
  for (int k = VkA; k <= VkZ; ++k) {
    LetterByKeyLower[k] = static_cast<char>('a' + k - VkA);
    LetterByKeyUpper[k] = static_cast<char>('A' + k - VkA);
  }
}

namespace {
// An unbound key is never down; codes past the table cannot be down either.
bool Held(int32_t key) { return key > VkNone && key <= 255 && KeyDown[key]; }

// 4/15 of the pointer's height; the bottom rows would give 128.
int32_t HeightAim() { return static_cast<int32_t>(std::nearbyintl(MouseY * (4.0L / 15.0L))); }

// The shoulders as they were at the last sample, by pad: a press changes weapon once.
bool ShoulderBefore[MaxPads + 1];

void SamplePad(int pad, FighterInput& in) {
  const PadState p = GamepadState(pad);
  const bool shoulder = p.Connected && (p.LeftShoulder || p.RightShoulder);
  const bool turn = shoulder && !ShoulderBefore[pad];
  ShoulderBefore[pad] = shoulder;
  if (!p.Connected) return;
  constexpr float Push = 0.5f;
  bool* b = in.Buttons;
  b[ControlRight] = b[ControlRight] || p.Right || p.LeftX > Push;
  b[ControlLeft] = b[ControlLeft] || p.Left || p.LeftX < -Push;
  b[ControlJump] = b[ControlJump] || p.A || p.Up;
  b[ControlFire] = b[ControlFire] || p.RightTrigger > Push || p.LeftTrigger > Push;
  b[ControlNextWeapon] = b[ControlNextWeapon] || turn;
  // The right stick points the aim from straight up (0) through level (64) to straight down.
  if (p.RightY > Push || p.RightY < -Push || p.RightX > Push || p.RightX < -Push)
    in.Aim = static_cast<int32_t>(std::nearbyint(64.0 + 63.0 * std::clamp(p.RightY, -1.0f, 1.0f)));
  if (p.Y) in.Aim -= 4;
  if (p.X) in.Aim += 4;
  in.Aim = std::clamp(in.Aim, 0, 127);
}
}  // namespace

int32_t PointerAim(const PlayerSlot& s, double x, double y) {
  const double dx = x - s.X, dy = y - (s.Y - GunHeight);
  if (dx * dx + dy * dy < 1) return s.Aim;
  // The aims' own directions, so the shot goes where the pointer is as nearly as the steps allow.
  PlayerSlot probe{};
  probe.Facing = s.Facing;
  int32_t best = 0;
  double bestDot = -1e300;
  for (int32_t a = 0; a <= 127; ++a) {
    probe.Aim = a;
    double ux, uy;
    AimDirection(probe, 0, ux, uy);
    const double dot = ux * dx + uy * dy;
    if (dot > bestDot) best = a, bestDot = dot;
  }
  return best;
}

void SampleKeyboardPlayer(int slot, const KeyBindingSet& set, FighterInput& in) {
  bool* b = in.Buttons;
  const PlayerSlot& s = Slots[slot];
  // The keys turn the fighter's aim as it stands; the mouse points it, but only while alive.
  in.Aim = s.Aim;
  b[ControlRight] = Held(set.Keys[BindRight]);
  b[ControlJump] = Held(set.Keys[BindJump]);
  b[ControlLeft] = Held(set.Keys[BindLeft]);
  PointerAimed[slot] = set.Mouse && AimAtPointer;
  if (set.Mouse) {
    if (s.Alive) in.Aim = AimAtPointer ? PointerAim(s, MouseX, MouseY) : HeightAim();
    if (in.Aim == 128) in.Aim = 127;
    b[ControlFire] = MouseLeft;
    b[ControlNextWeapon] = MouseRight || WheelTurned;
    MouseRight = false;
    WheelTurned = false;
  } else {
    if (Held(set.Keys[BindAimUp])) in.Aim -= 4;
    if (Held(set.Keys[BindAimDown])) in.Aim += 4;
    in.Aim = std::clamp(in.Aim, 0, 127);
    b[ControlFire] = Held(set.Keys[BindFire]);
    b[ControlNextWeapon] = Held(set.Keys[BindNextWeapon]);
    if (Held(set.Keys[BindNextWeapon])) KeyDown[set.Keys[BindNextWeapon]] = false;
  }
  if (set.Pad > 0) SamplePad(set.Pad, in);
}

void ReadOneKeyboardPlayer(FighterInput* into) {
  GamepadsUpdate();
  SampleKeyboardPlayer(1, Oneplayer, into[1]);
}

void ReadTwoKeyboardPlayers(FighterInput* into) {
  GamepadsUpdate();
  SampleKeyboardPlayer(1, Twoplayers1, into[1]);
  SampleKeyboardPlayer(2, Twoplayers2, into[2]);
}

void EndOfFrameRelease() {
  if (PlayingBack() && !Match.MatchOver) return;
  for (int i = 1; i <= MaxSlots; ++i) {
    if (Match.SlotKind[i] == SlotComputer) {
      bool* b = FighterInputs[i].Buttons;
      FighterInputs[i].Action = ActionNone;
      b[ControlRight] = b[ControlJump] = b[ControlLeft] = b[ControlNextWeapon] = false;
    }
  }
  for (int i = 1; i <= MaxSlots; ++i) FighterInputs[i].Buttons[ControlNextWeapon] = false;
}
