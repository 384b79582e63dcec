#include "shell/input.h"

#include <algorithm>
#include <cmath>

#include "actors/movement.h"
#include "actors/slots.h"
#include "core/state.h"
#include "shell/menu_state.h"

KeyBindingSet Oneplayer{}, Twoplayers1{}, Twoplayers2{};
char LetterByKeyLower[91], LetterByKeyUpper[91];
bool NetButtons[6];
uint8_t NetAim;

void RebindKey(int32_t index, int32_t key) {
  KeyBindingSet* set = index <= 7 ? &Oneplayer : index <= 17 ? &Twoplayers1 : &Twoplayers2;
  int k = index % 10;
  if (k < 1 || k > 7 || index > 27) return;
  set->Keys[k] = key;
  RebindIndex = 0;
}

void BuildLetterByKey() {
  for (int k = 65; k <= 90; ++k) {
    LetterByKeyLower[k] = static_cast<char>('a' + k - 65);
    LetterByKeyUpper[k] = static_cast<char>('A' + k - 65);
  }
}

namespace {
// Code 0 is an unbound key and never down; codes past the table cannot be down either.
bool Held(int32_t key) { return key > 0 && key <= 255 && KeyDown[key]; }

// 4/15 of the pointer's height; the bottom rows would give 128.
int32_t MouseAim() { return static_cast<int32_t>(std::nearbyintl(MouseY * (4.0L / 15.0L))); }
}  // namespace

void SampleKeyboardPlayer(int slot, const KeyBindingSet& set) {
  bool* b = Controls[slot];
  PlayerSlot& s = Slots[slot];
  b[1] = Held(set.Keys[3]);
  b[2] = Held(set.Keys[2]);
  b[3] = Held(set.Keys[1]);
  if (set.Mouse) {
    if (s.Alive) s.Aim = MouseAim();
    if (s.Aim == 128) s.Aim = 127;
    b[4] = MouseLeft;
    b[5] = MouseRight;
    MouseRight = false;
  } else {
    if (Held(set.Keys[4])) s.Aim -= 4;
    if (Held(set.Keys[5])) s.Aim += 4;
    s.Aim = std::clamp(s.Aim, 0, 127);
    b[4] = Held(set.Keys[6]);
    b[5] = Held(set.Keys[7]);
    if (Held(set.Keys[7])) KeyDown[set.Keys[7]] = false;
  }
}

void ReadOneKeyboardPlayer() { SampleKeyboardPlayer(1, Oneplayer); }

void ReadTwoKeyboardPlayers() {
  SampleKeyboardPlayer(1, Twoplayers1);
  SampleKeyboardPlayer(2, Twoplayers2);
}

void SampleNetworkControls() {
  NetButtons[1] = KeyDown[68];
  NetButtons[2] = KeyDown[87];
  NetButtons[3] = KeyDown[65];
  NetAim = static_cast<uint8_t>(MouseAim());
  NetButtons[4] = MouseLeft;
  NetButtons[5] = MouseRight;
}

void ControlStep() {
  for (int i = 1; i <= MaxSlots; ++i) {
    if (!Slots[i].Alive) continue;
    const bool* b = Controls[i];
    const int32_t d = BotAction[i];
    if (b[1] && !b[2] && d == 0) FighterAction(i, 4);
    if (b[3] && !b[2] && d == 0) FighterAction(i, 5);
    if (b[1] && b[2]) FighterAction(i, 2);
    if (b[3] && b[2]) FighterAction(i, 3);
    if (b[2]) FighterAction(i, 1);
    if (b[3]) FighterAction(i, 6);
    if (b[1]) FighterAction(i, 7);
    if (b[5]) FighterAction(i, 9);
    if (d != 0) FighterAction(i, d);
  }
  for (int i = 1; i <= MaxSlots; ++i)
    if (Controls[i][4]) FighterAction(i, 8);
}

void EndOfFrameRelease() {
  if (PlayingBack() && !MatchOver) return;
  for (int i = 1; i <= MaxSlots; ++i) {
    if (SlotKind[i] == 2) {
      BotAction[i] = 0;
      Controls[i][1] = Controls[i][2] = Controls[i][3] = Controls[i][5] = false;
    }
  }
  for (int i = 1; i <= MaxSlots; ++i) Controls[i][5] = false;
}
