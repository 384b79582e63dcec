#include "shell/dump.h"

#include <cstdio>

#include "core/fighters.h"
#include "actors/kill_log.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "platform/surface.h"
#include "effects/dump_effects.h"
#include "effects/particles.h"
#include "rules/dump_rules.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "world/dump_items.h"
#include "world/dump_map.h"

namespace {
// 17 significant digits read back to the same double.
std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
std::string Bool(bool b) { return b ? "true" : "false"; }

// A name as JSON: the canvas's code page read as UTF-8, quotes, backslashes and control
// characters escaped.
std::string JsonText(const std::string& canvasText) {
  std::string out = "\"";
  for (char c : Cp1251ToUtf8(canvasText)) {
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (static_cast<unsigned char>(c) < 32) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else out += c;
  }
  return out + "\"";
}

std::string Keys(const KeyBindingSet& set) {
  std::string j = "[";
  for (int k = BindLeft; k <= BindNextWeapon; ++k) j += Num(set.Keys[k]) + (k < BindNextWeapon ? ", " : "]");
  return j;
}

// A fighter by its field list, with its slot, kind and trace the way bug reports read them.
std::string Fighter(int i) {
  PlayerSlot& s = Slots[i];
  return FieldsJson(s, "\"slot\": " + Num(i) + ", \"kind\": " + Num(Match.SlotKind[i]) + ", \"name\": " + JsonText(PlayerNames[i]),
                    ", \"trace\": [" + Num(s.TraceStartX) + "," + Num(s.TraceStartY) + "," + Num(s.TraceEndX) +
                        "," + Num(s.TraceEndY) + "], \"spawnrequest\": " + Num(FighterInputs[i].SpawnRequest));
}
}  // namespace

std::string DumpStateJson() {
  std::string j = "{\n";
  j += "  \"frame\": " + Num(Match.FrameCounter) + ",\n";
  j += "  \"gametype\": " + Num(Match.GameType) + ",\n";
  j += "  \"frontend\": " + Bool(InFrontEnd()) + ",\n";
  j += "  \"matchover\": " + Bool(Match.MatchOver) + ",\n";
  j += "  \"replay\": {\"active\": " + Bool(ReplayRunning()) + ", \"recording\": " + Bool(RecordedMatch()) + "},\n";
  j += "  \"match\": " + FieldsJson(Match) + ",\n";
  j += "  \"teamscore\": [" + Num(Match.TeamScore[1]) + ", " + Num(Match.TeamScore[2]) + "],\n";
  j += "  \"slots\": [\n";
  for (int i = 1; i <= MaxSlots; ++i) j += "    " + Fighter(i) + (i < MaxSlots ? ",\n" : "\n");
  j += "  ],\n";
  j += "  \"projectiles\": " + DumpProjectilesJson() + ",\n";
  j += "  \"gibs\": " + Num(ActiveGibCount()) + ",\n";
  j += "  \"blood\": " + Num(ActiveBloodCount()) + ",\n";
  j += "  \"pickups\": " + DumpPickupsJson() + ",\n";
  j += "  \"quad\": " + DumpQuadJson() + ",\n";
  j += "  \"god\": " + DumpGodJson() + ",\n";
  j += DumpRulesJson();
  std::string deaths;
  for (int i = 1; i <= MaxSlots; ++i) deaths += Num(KillLog.Deaths[i]) + (i < MaxSlots ? ", " : "");
  j += "  \"deaths\": [" + deaths + "],\n";
  j += "  \"bindings\": {\"oneplayer\": " + Keys(Oneplayer) + ", \"twoplayers1\": " + Keys(Twoplayers1) +
       ", \"twoplayers2\": " + Keys(Twoplayers2) + "},\n";
  j += "  \"volume\": " + Num(Volumes.Master) + ",\n";
  j += "  \"effectsvolume\": " + Num(Volumes.Effects) + ",\n";
  j += "  \"mute\": " + Bool(Volumes.Mute) + ",\n";
  j += "  \"map\": " + DumpMapJson() + "\n";
  j += "}\n";
  return j;
}
