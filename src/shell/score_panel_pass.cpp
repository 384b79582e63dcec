// The score panel of the frame: every fighter's name, frags and deaths, best first; in a game of
// teams the two teams as sections, each under its total. Every line's height is scaled by how far
// the panel has unfolded.
#include <algorithm>
#include <string>
#include <vector>

#include "actors/fighter_draw.h"
#include "actors/kill_log.h"
#include "actors/slots.h"
#include "core/mathx.h"
#include "core/components.h"
#include "core/state.h"
#include "core/vocabulary.h"
#include "platform/app.h"
#include "rules/score_panel.h"
#include "shell/bitmap_text.h"
#include "shell/passes.h"

namespace {
// Found once, drawn every frame.
const SpriteName WeapsPicture("weaps");
// Left of the kill messages at the top right; at the end of a match the messages give way to each
// fighter's accuracy and the weapons its kills came from.
constexpr int32_t NameRight = 230, FragsRight = 320, DeathsRight = 410, HitsRight = 480, WeaponsLeft = 492;
constexpr int32_t WeaponsShown = 3;

void Right(int32_t right, int32_t y, int32_t style, const std::string& text) {
  DrawText(right - TextWidth(text), y, style, text);
}

void RightNumber(int32_t right, int32_t y, int32_t style, int32_t n) { DrawNumber(right - NumberWidth(n), y, style, n); }

// A patch of the fighter's colour before its name, as its suit and its kill messages show it.
void Swatch(int32_t right, int32_t y, int32_t slot) {
  const SuitColour c = FighterColour(slot);
  Surface& s = DXDraw1.Back;
  s.FillRect(right - 10, y - 12, 10, 10, Rgb565(20, 16, 26));
  s.FillRect(right - 9, y - 11, 8, 8, Rgb565(c.R, c.G, c.B));
}

void Row(int32_t y, int32_t slot) {
  Swatch(NameRight - TextWidth(PlayerNames[slot]) - 4, y, slot);
  Right(NameRight, y, 0, PlayerNames[slot]);
  // A fighter who killed itself more than others has a score below zero.
  RightNumber(FragsRight, y, 0, Slots[slot].Frags);
  RightNumber(DeathsRight, y, 0, KillLog.Deaths[slot]);
  if (!Match.MatchOver) return;
  const PlayerSlot& s = Slots[slot];
  const int32_t shots = std::max(s.Shots, 1);
  Right(HitsRight, y, 0, std::to_string(std::min(s.Hits, shots) * 100 / shots));
  // The weapons that killed most, best first, each with its count.
  bool shown[WeaponCount] = {};
  for (int32_t k = 0, x = WeaponsLeft; k < WeaponsShown; ++k, x += 48) {
    int32_t best = -1;
    for (int32_t w = 0; w < WeaponCount; ++w)
      if (!shown[w] && s.KillsBy[w] > 0 && (best < 0 || s.KillsBy[w] > s.KillsBy[best])) best = w;
    if (best < 0) break;
    shown[best] = true;
    DXImageList1.Draw(DXDraw1.Back, WeapsPicture, x, y - 12, best);
    DrawNumber(x + 30, y, 0, s.KillsBy[best]);
  }
}
}  // namespace

std::vector<ScoreLine> ScoreLines() {
  std::vector<ScoreLine> lines;
  int32_t ranked[MaxSlots];
  RankByFrags(ranked);
  auto fighters = [&](int32_t team) {
    for (int32_t slot : ranked)
      if (IsFighterSlot(slot) && Match.SlotKind[slot] != SlotEmpty && (team == 0 || Slots[slot].Team == team))
        lines.push_back({slot, 0});
  };
  if (IsFreeForAll(Match.GameType)) {
    fighters(0);
    return lines;
  }
  for (int32_t team = 1; team <= 2; ++team) {
    lines.push_back({0, team});
    fighters(team);
  }
  return lines;
}

void UpdateScorePanel() {
  MoveScorePanel();
  // The menus cover the replay behind them: no panel over a menu screen.
  if (InFrontEnd() || PanelPos <= 0) return;
  const double f = PanelPos / 20.0;
  auto at = [f](int32_t y) { return Round(y * f); };
  Right(NameRight, at(20), 1, "Name");
  Right(FragsRight, at(20), 1, "Frags");
  Right(DeathsRight, at(20), 1, "Deaths");
  if (Match.MatchOver) {
    // In hundredths of the shots fired: the font has no per cent sign.
    Right(HitsRight, at(20), 1, "Aim");
    DrawText(WeaponsLeft, at(20), 1, "Kills");
  }
  int32_t y = 38;
  for (const ScoreLine& line : ScoreLines()) {
    if (line.Team != 0) {
      y += 4;
      const bool green = line.Team == 1;
      Right(NameRight, at(y), green ? 0 : 2, green ? "Green" : "Red");
      RightNumber(FragsRight, at(y), green ? 0 : 2, Match.TeamScore[line.Team]);
    } else {
      Row(at(y), line.Slot);
    }
    y += 16;
  }
}
