#include "shell/player_hints.h"

#include <algorithm>
#include <cstdlib>

#include "core/fighters.h"
#include "core/components.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "world/doors.h"

bool PracticeRunning = false;

namespace {
// What the lessons have seen of the player so far: how far it has walked, its aim and weapon as
// the lesson began, the weapons it carried, which half of the arena it has stood in.
struct Progress {
  int Lesson = 0;
  bool Seen = false;
  double LastX = 0, Walked = 0;
  int32_t StartAim = 0, StartWeapon = 0, Carried = 0;
  bool LeftHalf = false, RightHalf = false;
  int DoneTicks = 0;
};
Progress P;

// The weapons carried: a second one makes the weapon change worth a lesson.
int32_t Carried(const PlayerSlot& s) {
  int32_t n = 0;
  for (int w = 0; w < WeaponCount; ++w) n += s.HasWeapon[w] ? 1 : 0;
  return n;
}

// Whether the player has done what lesson `lesson` asks.
bool Done(int lesson, const PlayerSlot& s, const FighterInput& in) {
  switch (lesson) {
    case 0: return P.Walked > 60;
    case 1: return s.InAir && in.Buttons[ControlJump];
    case 2: return std::abs(s.Aim - P.StartAim) > 16;
    case 3: return in.Buttons[ControlFire];
    case 4: return Carried(s) > P.Carried;
    case 5: return s.Weapon != P.StartWeapon;
    case 6: return P.LeftHalf && P.RightHalf;
    case 7: return Doors.DoorCount >= 2 && Doors.DoorList[2].Opening > 0;
    default: return false;
  }
}

// The lesson's start: what it measures from.
void Begin(const PlayerSlot& s) {
  P.StartAim = s.Aim;
  P.StartWeapon = s.Weapon;
  P.Carried = Carried(s);
}

std::string Key(int32_t binding) { return KeyName(Oneplayer.Keys[binding]); }

void Box(int32_t y, const std::string& first, const std::string& second, int r, int g, int b) {
  Surface& s = DXDraw1.Back;
  const int32_t w = std::max(CanvasTextWidth(first), CanvasTextWidth(second)) + 28;
  const int32_t x = (640 - w) / 2;
  const int32_t h = second.empty() ? 30 : 52;
  s.FillRect(x, y, w, h, Rgb565(200, 200, 200));
  s.FillRect(x + 1, y + 1, w - 2, h - 2, Rgb565(20, 24, 40));
  s.TextOut(x + 14, y + 8, first, r, g, b);
  if (!second.empty()) s.TextOut(x + 14, y + 30, second, 230, 230, 240);
}

bool LocalHuman(int slot) {
  if (OverNetwork()) return slot == LocalSlot;
  return slot == 1 || (slot == 2 && Match.SlotKind[2] == SlotHuman);
}

std::string FireOf(int slot) {
  const bool two = !OverNetwork() && Match.SlotKind[2] == SlotHuman;
  const KeyBindingSet& set = !two ? Oneplayer : slot == 1 ? Twoplayers1 : Twoplayers2;
  const std::string fire = set.Mouse ? "the left mouse button" : KeyName(set.Keys[BindFire]);
  return two ? PlayerNames[slot] + ": " + fire : fire;
}

void WaitingPlayers() {
  std::string who;
  bool asked = false;
  for (int i = 1; i <= MaxSlots; ++i) {
    if (!LocalHuman(i) || Slots[i].Alive) continue;
    // Rocket Arena holds a fighter that has asked until the round is over.
    if (Match.GameType == GameRocketArena && FighterInputs[i].SpawnRequest != 0) {
      asked = true;
      continue;
    }
    who += (who.empty() ? "" : "   ") + FireOf(i);
  }
  if (!who.empty()) Box(200, "Fire to enter the arena", who, 255, 200, 90);
  else if (asked) Box(200, "In at the next round", "", 255, 200, 90);
}

void Lessons() {
  const PlayerSlot& s = Slots[1];
  if (!s.Alive) return;
  if (!P.Seen) {
    P.Seen = true;
    P.LastX = s.X;
    Begin(s);
  }
  // A respawn moves the fighter without a step.
  if (std::abs(s.X - P.LastX) < 20) P.Walked += std::abs(s.X - P.LastX);
  P.LastX = s.X;
  (s.X < 320 ? P.LeftHalf : P.RightHalf) = true;
  if (P.Lesson < LessonCount && Done(P.Lesson, s, FighterInputs[1])) {
    ++P.Lesson;
    Begin(s);
  }
  if (P.Lesson < LessonCount) {
    Box(24, "Practice " + std::to_string(P.Lesson + 1) + " of " + std::to_string(LessonCount), LessonText(P.Lesson), 120, 220,
        120);
  } else if (P.DoneTicks < 200) {
    // The last word stays a few seconds, then the arena is the player's.
    ++P.DoneTicks;
    Box(24, "Well done", LessonText(LessonCount), 120, 220, 120);
  }
}
}  // namespace

std::string LessonText(int lesson) {
  const bool mouse = Oneplayer.Mouse;
  switch (lesson) {
    case 0: return Key(BindLeft) + " and " + Key(BindRight) + " walk left and right";
    case 1: return Key(BindJump) + " jumps: you can jump up through the platforms";
    case 2: return mouse ? "Move the mouse up and down to aim" : Key(BindAimUp) + " and " + Key(BindAimDown) + " aim up and down";
    case 3: return mouse ? "The left mouse button fires" : Key(BindFire) + " fires";
    case 4: return "Walk over a weapon to pick it up; ammunition, health and armour too";
    case 5: return mouse ? "The right mouse button or the wheel changes weapon" : Key(BindNextWeapon) + " changes weapon";
    case 6: return "Walk up to the door in the middle, below: it opens for you";
    case 7: return "Upstairs a door opens only by its switch: touch the switch beside it";
    default: return "That is the game. Esc ends Practice; Play sets up a match against computer players";
  }
}

int PracticeLesson() { return P.Lesson; }

void BeginPracticeHints() {
  P = Progress{};
  PracticeRunning = true;
}

void DrawPlayerHints() {
  if (InFrontEnd() || PlayingBack() || Match.MatchOver) return;
  WaitingPlayers();
  if (PracticeRunning && Mode == MatchMode::Local) Lessons();
}
