// Drawn over the match for the players, reading the state only: the kill messages at the top
// right and each local player's number on its fighter and panel.
#include <string>

#include "actors/kill_log.h"
#include "actors/slots.h"
#include "core/components.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/surface.h"
#include "shell/passes.h"

namespace {
struct Colour {
  int R, G, B;
};

std::string Name(int32_t slot) { return IsFighterSlot(slot) ? PlayerNames[slot] : std::string("?"); }

std::string Line(const KillMessage& m) {
  switch (m.Kind) {
    case KillFrag: return Name(m.Actor) + " fragged " + Name(m.Victim);
    case KillSuicide: return Name(m.Actor) + " fragged themself";
    case KillTeammate: return Name(m.Actor) + " fragged teammate " + Name(m.Victim);
    case KillCapture: return Name(m.Actor) + " captured the flag";
    case KillHeads: return Name(m.Actor) + " banked " + std::to_string(m.Count) + (m.Count == 1 ? " head" : " heads");
    case KillRoundEnd: return Name(m.Actor) + " wins the round";
    default: return "";
  }
}

Colour LineColour(const KillMessage& m) {
  if (m.Kind == KillSuicide || m.Kind == KillTeammate) return {240, 200, 60};
  if (m.Kind == KillFrag) return {235, 235, 240};
  const int32_t team = IsFighterSlot(m.Actor) ? Slots[m.Actor].Team : 0;
  if (team == 1) return {60, 220, 60};
  if (team == 2) return {240, 70, 60};
  return {235, 235, 240};
}

// Dark edges keep the small letters readable over any floor.
void Outlined(Surface& s, int x, int y, const std::string& text, Colour c) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) s.TextOut(x + dx, y + dy, text, 0, 0, 0);
  s.TextOut(x, y, text, c.R, c.G, c.B);
}

// Two players on one screen: the first yellow, the second blue.
constexpr Colour LocalColour[3] = {{0, 0, 0}, {250, 215, 50}, {70, 190, 255}};
bool TwoOnOneScreen() { return Match.HumanCount == 2 && !OverNetwork() && !InFrontEnd(); }
}  // namespace

void DrawKillMessages() {
  if (InFrontEnd()) return;
  Surface& s = DXDraw1.Back;
  int y = 34;  // below the frag count in the corner
  for (const KillMessage& m : KillLog.Messages) {
    if (m.Ticks <= 0) continue;
    const std::string text = Line(m);
    const bool kill = m.Kind == KillFrag || m.Kind == KillSuicide || m.Kind == KillTeammate;
    const int x = 634 - CanvasTextWidth(text);
    Outlined(s, x, y + 4, text, LineColour(m));
    if (kill && m.Weapon >= 0 && m.Weapon < WeaponCount) DXImageList1.Draw(s, "weaps", x - 28, y, m.Weapon);
    y += 21;
  }
  AgeKillMessages();
}

void DrawLocalPlayerMarks() {
  if (!TwoOnOneScreen()) return;
  Surface& s = DXDraw1.Back;
  for (int i = 1; i <= 2; ++i) {
    const PlayerSlot& p = Slots[i];
    const std::string number = std::to_string(i);
    // Beside the arrow every local fighter carries, which trails the fighter by a few frames.
    if (p.Alive) Outlined(s, p.MarkerTrail[0][0] + 11, p.MarkerTrail[0][1] - 2, number, LocalColour[i]);
    // On the panel: its own end of the bottom row, and a line of its colour along the top.
    const int left = i == 1 ? 0 : 320;
    s.FillRect(left, 458, 320, 2, Rgb565(LocalColour[i].R, LocalColour[i].G, LocalColour[i].B));
    Outlined(s, i == 1 ? 4 : 626, 464, number, LocalColour[i]);
  }
}
