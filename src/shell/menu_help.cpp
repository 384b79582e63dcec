// The help screen: every key of the game, with the players' keys as they are bound right now.
#include <string>
#include <vector>

#include "core/components.h"
#include "core/state.h"
#include "platform/key_codes.h"
#include "shell/bitmap_text.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/menu_state.h"
#include "shell/widgets.h"

namespace {
// The hint replaces the line only when all three moves are unbound. With just one of them bound,
// the usual line is built and KeyName also supplies the text for the unbound ones.
std::string Keys(const KeyBindingSet& set) {
  const int32_t* k = set.Keys;
  if (k[BindLeft] == VkNone && k[BindJump] == VkNone && k[BindRight] == VkNone) return "no keys yet: Options binds them";
  return KeyName(k[BindLeft]) + " left   " + KeyName(k[BindJump]) + " jump   " + KeyName(k[BindRight]) + " right";
}

// The mouse switch is tested first, so keys still bound for aiming are not listed while the mouse
// does that job. An empty result tells Lines to leave the line out; a set whose only bound key
// here is next weapon counts as empty too.
std::string AimKeys(const KeyBindingSet& set) {
  const int32_t* k = set.Keys;
  if (set.Mouse) return "the mouse aims, its left button fires, its right button or wheel changes weapon";
  if (k[BindAimUp] == VkNone && k[BindAimDown] == VkNone && k[BindFire] == VkNone) return "";
  return KeyName(k[BindAimUp]) + " and " + KeyName(k[BindAimDown]) + " aim   " + KeyName(k[BindFire]) + " fires   " +
         KeyName(k[BindNextWeapon]) + " changes weapon";
}

// Pad 0 means the set has no controller, and the empty result drops its line.
std::string Pad(const KeyBindingSet& set) {
  if (set.Pad == 0) return "";
  return "pad " + std::to_string(set.Pad) +
         ": stick walks, A jumps, a trigger fires, a shoulder changes weapon, right stick, X and Y aim";
}

// A letter a player has bound does that player's job: the game's own use of it gives way.
std::string Letter(char c, const std::string& job, const std::string& otherwise) {
  // With P free the caller gets "P or Pause holds it"; once a local player binds P it gets "Pause
  // holds it".
  return KeyBoundByLocalPlayer(KeyOf(c)) ? otherwise : std::string(1, c) + " " + job;
}

struct Line {
  bool Title;
  std::string Text;
};

// Built anew on each call, so a key bound on the options screen shows here without any cache to
// refresh.
std::vector<Line> Lines() {
  std::vector<Line> out;
  // Adds one to three lines for a set: the caption with its moves, then the aim and pad lines
  // where they have text.
  auto set = [&](const std::string& caption, const KeyBindingSet& s) {
    out.push_back({false, caption + Keys(s)});
    if (!AimKeys(s).empty()) out.push_back({false, "      " + AimKeys(s)});
    if (!Pad(s).empty()) out.push_back({false, "      " + Pad(s)});
  };
  out.push_back({true, "Players"});
  set("One player: ", Oneplayer);
  set("Two at one keyboard, first: ", Twoplayers1);
  set("      second: ", Twoplayers2);
  out.push_back({false, "A fighter waiting to come in enters the arena with its fire"});
  out.push_back({true, "In a match"});
  out.push_back({false, "Esc asks to end the match   " + Letter('P', "or Pause holds it", "Pause holds it") + "   " +
                            Letter('M', "turns the sound off and on", "(M is a player's key)")});
  out.push_back({false, "Tilde, the key left of 1, folds the scores   Space shows the slot table"});
  out.push_back({false, "F11 or Alt+Enter: full screen and back"});
  out.push_back({true, "Watching a replay"});
  out.push_back({false, "P pause   . one frame on   Left Right ten seconds   Up Down speed"});
  out.push_back({false, "1 to 0 follow that player   V shows all   Esc leaves"});
  out.push_back({true, "Map editor"});
  out.push_back({false, "Editor on the main menu: left paints, right erases, P L R F K S the tools, F1 all its keys"});
  out.push_back({false, "Ctrl+Z Ctrl+Y undo redo   C checks   T tests the map   Ctrl+S saves it with its text form"});
  out.push_back({true, "Menus"});
  out.push_back({false, "arrows move   Enter chooses   Esc goes back   right click steps back"});
  out.push_back({false, "a game controller: stick or pad moves, A chooses, B goes back"});
  return out;
}
}  // namespace

void HelpScreen() {
  DXImageList1.Draw(DXDraw1.Back, "buttons", 195, 5, 11);
  Surface& s = DXDraw1.Back;
  // A dark ground: the small letters are lost over the arena behind.
  if (MenuSlide == 0) s.FillRect(20, 64, 600, 392, Rgb565(14, 16, 26));
  int32_t y = 72;
  // Titles count as well, so neighbours come from opposite sides: at MenuSlide 10 the first line
  // stands 60 pixels left of its place and the second 60 right.
  int i = 0;
  for (const Line& line : Lines()) {
    // Lines glide in from alternate sides.
    const int32_t slide = (i++ % 2 == 0 ? -6 : 6) * MenuSlide;
    if (line.Title) {
      y += 8;
      DrawText(30 + slide, y + 14, 2, line.Text);
      y += 22;
    } else {
      s.TextOut(40 + slide, y, line.Text, 235, 235, 235);
      y += 15;
    }
  }
  // The button is called first because it must be drawn even on the tick Escape is pressed.
  if (menu::BottomButton(560 + 2 * MenuSlide, 560, 640, "Ok") || menu::EscapePressed()) {
    // The click is used up here, or the main menu could take it as its own.
    MouseLeft = false;
    menu::BackToMainMenu("kvdead");
  }
}
