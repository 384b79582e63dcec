#include "shell/input.h"

#include <algorithm>
#include <cmath>

#include "actors/fighters.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/key_codes.h"
#include "shell/menu_state.h"

KeyBindingSet Oneplayer{}, Twoplayers1{}, Twoplayers2{};
char LetterByKeyLower[91], LetterByKeyUpper[91];
bool NetButtons[6];
uint8_t NetAim;

void RebindKey(int32_t index, int32_t key) {
  KeyBindingSet* set = index <= 7 ? &Oneplayer : index <= 17 ? &Twoplayers1 : &Twoplayers2;
  int k = index % 10;
  if (k < BindLeft || k > BindNextWeapon || index > 27) return;
  set->Keys[k] = key;
  RebindIndex = 0;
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
int32_t MouseAim() { return static_cast<int32_t>(std::nearbyintl(MouseY * (4.0L / 15.0L))); }
}  // namespace

void SampleKeyboardPlayer(int slot, const KeyBindingSet& set) {
  FighterInput& in = FighterInputs[slot];
  bool* b = in.Buttons;
  const PlayerSlot& s = Slots[slot];
  // The keys turn the fighter's aim as it stands; the mouse points it, but only while alive.
  in.Aim = s.Aim;
  b[ControlRight] = Held(set.Keys[BindRight]);
  b[ControlJump] = Held(set.Keys[BindJump]);
  b[ControlLeft] = Held(set.Keys[BindLeft]);
  if (set.Mouse) {
    if (s.Alive) in.Aim = MouseAim();
    if (in.Aim == 128) in.Aim = 127;
    b[ControlFire] = MouseLeft;
    b[ControlNextWeapon] = MouseRight;
    MouseRight = false;
  } else {
    if (Held(set.Keys[BindAimUp])) in.Aim -= 4;
    if (Held(set.Keys[BindAimDown])) in.Aim += 4;
    in.Aim = std::clamp(in.Aim, 0, 127);
    b[ControlFire] = Held(set.Keys[BindFire]);
    b[ControlNextWeapon] = Held(set.Keys[BindNextWeapon]);
    if (Held(set.Keys[BindNextWeapon])) KeyDown[set.Keys[BindNextWeapon]] = false;
  }
}

void ReadOneKeyboardPlayer() { SampleKeyboardPlayer(1, Oneplayer); }

void ReadTwoKeyboardPlayers() {
  SampleKeyboardPlayer(1, Twoplayers1);
  SampleKeyboardPlayer(2, Twoplayers2);
}

void SampleNetworkControls() {
  NetButtons[ControlRight] = KeyDown[KeyOf('D')];
  NetButtons[ControlJump] = KeyDown[KeyOf('W')];
  NetButtons[ControlLeft] = KeyDown[KeyOf('A')];
  NetAim = static_cast<uint8_t>(MouseAim());
  NetButtons[ControlFire] = MouseLeft;
  NetButtons[ControlNextWeapon] = MouseRight;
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
