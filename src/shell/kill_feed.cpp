// Drawn over the match for the players, reading the state only: the kill messages at the top
// right, the name tags over the fighters and each local player's number on its fighter and panel.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "actors/fighter_draw.h"
#include "actors/kill_log.h"
#include "actors/slots.h"
#include "core/components.h"
#include "core/mathx.h"
#include "core/movers.h"
#include "platform/surface.h"
#include "core/state.h"
#include "rules/score_panel.h"
#include "core/vocabulary.h"
#include "platform/surface.h"
#include "shell/passes.h"

namespace {
// Found once, drawn every frame.
const SpriteName WeapsPicture("weaps");
std::string Name(int32_t slot) { return IsFighterSlot(slot) ? PlayerNames[slot] : std::string("?"); }

// A line of a message: the fighters' names in their own colours, the words between in the
// message's.
struct Piece {
  std::string Text;
  SuitColour Colour;
};
constexpr SuitColour Plain{235, 235, 240}, Warning{240, 200, 60};

std::vector<Piece> Line(const KillMessage& m) {
  const SuitColour words = m.Kind == KillSuicide || m.Kind == KillTeammate ? Warning : Plain;
  auto name = [](int32_t slot) { return Piece{Name(slot), IsFighterSlot(slot) ? FighterColour(slot) : Plain}; };
  auto text = [&](std::string t) { return Piece{std::move(t), words}; };
  switch (m.Kind) {
    case KillFrag: return {name(m.Actor), text(" fragged "), name(m.Victim)};
    case KillSuicide: return {name(m.Actor), text(" fragged themself")};
    case KillTeammate: return {name(m.Actor), text(" fragged teammate "), name(m.Victim)};
    case KillCapture: return {name(m.Actor), text(" captured the flag")};
    case KillHeads: return {name(m.Actor), text(" banked " + std::to_string(m.Count) + (m.Count == 1 ? " head" : " heads"))};
    case KillRoundEnd: return {name(m.Actor), text(" wins the round")};
    default: return {};
  }
}

// Dark edges keep the small letters readable over any floor.
void Outlined(Surface& s, int x, int y, const std::string& text, SuitColour c) {
  CanvasOutlinedTextOut(s, x, y, text, Rgb565(c.R, c.G, c.B), Rgb565(0, 0, 0));
}

// Two players on one screen in a game of teams: the first yellow, the second blue (they may
// wear one colour); in a free-for-all game each its own suit.
constexpr SuitColour LocalColour[3] = {{0, 0, 0}, {250, 215, 50}, {70, 190, 255}};
SuitColour LocalMarkColour(int slot) { return IsFreeForAll(Match.GameType) ? FighterColour(slot) : LocalColour[slot]; }
bool TwoOnOneScreen() { return Match.HumanCount == 2 && !OverNetwork() && !InFrontEnd(); }
}  // namespace

// At the end of a match the open score panel takes the top of the screen for the tallies.
bool KillMessagesShown() { return !InFrontEnd() && !(Match.MatchOver && PanelPos > 0); }

void DrawKillMessages() {
  if (!KillMessagesShown()) return;
  Surface& s = DXDraw1.Back;
  int y = 34;  // below the frag count in the corner
  for (const KillMessage& m : KillLog.Messages) {
    if (m.Ticks <= 0) continue;
    const std::vector<Piece> line = Line(m);
    const bool kill = m.Kind == KillFrag || m.Kind == KillSuicide || m.Kind == KillTeammate;
    int width = 0;
    for (const Piece& p : line) width += CanvasTextWidth(p.Text);
    const int x = 634 - width;
    int at = x;
    for (const Piece& p : line) {
      Outlined(s, at, y + 4, p.Text, p.Colour);
      at += CanvasTextWidth(p.Text);
    }
    if (kill && m.Weapon >= 0 && m.Weapon < WeaponCount) DXImageList1.Draw(s, WeapsPicture, x - 28, y, m.Weapon);
    y += 21;
  }
  AgeKillMessages();
}

bool NameTags = true;

void DrawNameTags() {
  if (!NameTags || InFrontEnd()) return;
  Surface& s = DXDraw1.Back;
  for (int i = 1; i <= MaxSlots; ++i) {
    // The fighter pass drew exactly the fighters this player may see.
    if (!DrawnFlag[i]) continue;
    const PlayerSlot& p = Slots[i];
    const std::string& name = PlayerNames[i];
    // Just above the helmet, and above the arrow a human's fighter carries.
    const int above = Match.SlotKind[i] == SlotHuman ? 50 : 41;
    // Kept whole inside the arena, its dark edge too, however close to a side the fighter is.
    const int width = CanvasTextWidth(name), centred = Round(p.X) - width / 2;
    const int x = std::max(1, std::min(centred, s.Width() - 1 - width));
    // A tag of its own moves between the frames as its fighter does, and from one kept place
    // to the next while a side holds it, so it never slips out between them either.
    const MoverScope mover(MoverId(MoverNameTag, i), p.X + (x - centred), p.Y);
    Outlined(s, x, Round(p.Y) - above, name, FighterColour(i));
  }
}

void DrawLocalPlayerMarks() {
  if (!TwoOnOneScreen()) return;
  Surface& s = DXDraw1.Back;
  for (int i = 1; i <= 2; ++i) {
    const PlayerSlot& p = Slots[i];
    const std::string number = std::to_string(i);
    // Beside the arrow every local fighter carries, which trails the fighter by a few frames.
    if (p.Alive) Outlined(s, p.MarkerTrail[0][0] + 11, p.MarkerTrail[0][1] - 2, number, LocalMarkColour(i));
    // On the panel: its own end of the bottom row (the panel draws the line of its colour).
    Outlined(s, i == 1 ? 4 : 626, 464, number, LocalMarkColour(i));
  }
}
