/*
 * Builds one JSON object from the match state, the simulation records and the player's settings.
 * DumpStateJson gathers finished "key: value" strings in a list and joins them at the end, so a
 * helper returns text without a trailing comma. Each simulation record passes through
 * RecordMembers, which looks for its name in ShapedRecords and otherwise lets the record write
 * itself. The members keep a fixed order, which lets two dumps be compared line by line.
 */
#include "shell/dump.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/fighters.h"
#include "actors/kill_log.h"
#include "core/fighter_input.h"
#include "core/state.h"
#include "platform/surface.h"
#include "replay/sim_state.h"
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
  // The longest result, such as a negative number with a three-digit exponent, takes 24
  // characters, so 40 is enough. Whole numbers print without a decimal point, which lets counts,
  // flags and key codes share this helper.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
std::string Bool(bool b) { return b ? "true" : "false"; }

// A name as JSON: the canvas's code page read as UTF-8, quotes, backslashes and control
// characters escaped.
std::string JsonText(const std::string& canvasText) {
  std::string out = "\"";
  // Converted before escaping, so the loop sees UTF-8 bytes. Those of 128 and above pass through
  // unchanged, and the unsigned cast below keeps them from counting as control characters where
  // char is signed.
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
  // The last key adds the closing bracket in place of a comma, so the order in the array is that
  // of the Bind constants.
  for (int k = BindLeft; k <= BindNextWeapon; ++k) j += Num(set.Keys[k]) + (k < BindNextWeapon ? ", " : "]");
  return j;
}

// A fighter by its field list, with its slot, kind and trace the way bug reports read them.
std::string Fighter(int i) {
  PlayerSlot& s = Slots[i];
  return FieldsJson(s,
                    "\"slot\": " + Num(i) + ", \"kind\": " + Num(Match.SlotKind[i]) + ", \"name\": " + JsonText(PlayerNames[i]),
                    ", \"trace\": [" + Num(s.TraceStartX) + "," + Num(s.TraceStartY) + "," + Num(s.TraceEndX) + "," +
                        Num(s.TraceEndY) + "], \"spawnrequest\": " + Num(FighterInputs[i].SpawnRequest));
}
std::string SlotsJson() {
  std::string j = "[\n";
  for (int i = 1; i <= MaxSlots; ++i) j += "    " + Fighter(i) + (i < MaxSlots ? ",\n" : "\n");
  return j + "  ]";
}

std::string Member(const char* key, const std::string& value) { return std::string("\"") + key + "\": " + value; }

// The records bug reports have always read in a shape of their own, some of them inside
// another's member (the map holds its doors and spawn points); every other record is written
// by its field list under its name.
struct Shaped {
  const char* Record;
  std::vector<std::string> (*Members)();
};
// The functions run when a dump is made, not when the table is built, so they read the current
// state. An empty list leaves the record out under its own name. The names must match those of the
// simulation records exactly: a renamed record would no longer be found here and would fall back
// to its field list.
const Shaped ShapedRecords[] = {
    {"fighters", [] { return std::vector<std::string>{Member("slots", SlotsJson())}; }},
    {"grid", [] { return std::vector<std::string>{Member("map", DumpMapJson())}; }},
    {"translucent", [] { return std::vector<std::string>{}; }},
    {"spawnpointcount", [] { return std::vector<std::string>{}; }},
    {"spawnpoints", [] { return std::vector<std::string>{}; }},
    {"doors", [] { return std::vector<std::string>{}; }},
    {"powerups",
     [] {
       return std::vector<std::string>{Member("quad", DumpQuadJson()), Member("god", DumpGodJson())};
     }},
    {"pickups", [] { return std::vector<std::string>{Member("pickups", DumpPickupsJson())}; }},
    {"particles",
     [] {
       return std::vector<std::string>{Member("gibs", Num(ActiveGibCount())), Member("blood", Num(ActiveBloodCount()))};
     }},
    {"flags", [] { return std::vector<std::string>{Member("flags", DumpFlagsJson())}; }},
    {"controlpoints", [] { return std::vector<std::string>{Member("controlpoints", DumpControlPointsJson())}; }},
    {"visible", [] { return std::vector<std::string>{Member("visible", DumpViewJson())}; }},
    {"killlog",
     [] {
       std::string deaths;
       for (int i = 1; i <= MaxSlots; ++i) deaths += Num(KillLog.Deaths[i]) + (i < MaxSlots ? ", " : "");
       return std::vector<std::string>{Member("deaths", "[" + deaths + "]")};
     }},
};

std::vector<std::string> RecordMembers(const SimRecord& r) {
  for (const Shaped& s : ShapedRecords)
    if (std::strcmp(s.Record, r.Name) == 0) return s.Members();
  // A record added to the simulation appears in the dump through this line without an entry in the
  // table.
  return {Member(r.Name, r.Json())};
}
}  // namespace

std::string DumpStateJson() {
  std::vector<std::string> m = {
      Member("frame", Num(Match.FrameCounter)),
      Member("gametype", Num(Match.GameType)),
      Member("frontend", Bool(InFrontEnd())),
      Member("matchover", Bool(Match.MatchOver)),
      Member("replay", "{\"active\": " + Bool(ReplayRunning()) + ", \"recording\": " + Bool(RecordedMatch()) + "}"),
      Member("teamscore", "[" + Num(Match.TeamScore[1]) + ", " + Num(Match.TeamScore[2]) + "]"),
  };
  // One record may give no member, one or several: "powerups" gives both "quad" and "god", while
  // "doors" gives none.
  for (int i = 0; i < SimRecordCount(); ++i)
    for (std::string& member : RecordMembers(SimRecordAt(i))) m.push_back(std::move(member));
  m.push_back(Member("bindings", "{\"oneplayer\": " + Keys(Oneplayer) + ", \"twoplayers1\": " + Keys(Twoplayers1) +
                                     ", \"twoplayers2\": " + Keys(Twoplayers2) + "}"));
  m.push_back(Member("volume", Num(Volumes.Master)));
  m.push_back(Member("effectsvolume", Num(Volumes.Effects)));
  m.push_back(Member("mute", Bool(Volumes.Mute)));
  std::string j = "{\n";
  // The list starts with six members and is never empty, so the last one is the only one without a
  // comma.
  for (size_t i = 0; i < m.size(); ++i) j += "  " + m[i] + (i + 1 < m.size() ? ",\n" : "\n");
  return j + "}\n";
}
