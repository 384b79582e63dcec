/*
 * Writes the current map state as JSON text, built up in one string. It reads the live globals, so
 * the result depends on when it is called. After a load a translucent wall shows as 2 with its
 * mark at 1, and after the background scan the object codes are gone from the grid.
 */
#include "world/dump_map.h"

#include <cstdio>

#include "world/doors.h"
#include "world/grid.h"
#include "world/map.h"
#include "world/spawn_points.h"

namespace {
std::string N(long v) { return std::to_string(v); }

std::string Quoted(const std::string& s) {
  std::string q = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      // Map texts are single bytes of any value; each becomes the code point of that byte.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      q += buf;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

// Rows form the outer array, so a reader indexes the result as [y][x].
template <typename Cell>
std::string Rows(Cell cell) {
  std::string s = "[";
  for (int y = 0; y < MapRows; ++y) {
    s += y ? ",\n      [" : "\n      [";
    for (int x = 0; x < MapColumns; ++x) s += (x ? "," : "") + N(cell(x, y));
    s += "]";
  }
  return s + "]";
}
}  // namespace

std::string DumpMapJson() {
  std::string j = "{\n    \"grid\": " + Rows([](int x, int y) { return static_cast<long>(MapGrid(x, y)); });
  j += ",\n    \"translucent\": " + Rows([](int x, int y) { return static_cast<long>(TranslucentMark[y][x]); });
  j += ",\n    \"texts\": [" + Quoted(MapTexts[0]) + ", " + Quoted(MapTexts[1]) + ", " + Quoted(MapTexts[2]) + "]";
  j += ",\n    \"doors\": [";
  for (int i = 1; i <= Doors.DoorCount; ++i) {
    j += std::string(i > 1 ? "," : "") + "\n      " + FieldsJson(Doors.DoorList[i]);
  }
  j += "]";
  j += ",\n    \"buttons\": [";
  for (int i = 1; i <= Doors.ButtonCount; ++i) {
    j += std::string(i > 1 ? "," : "") + "\n      " + FieldsJson(Doors.ButtonList[i]);
  }
  j += "]";
  j += ",\n    \"spawnpoints\": [";
  // Positions are pixels, not cells: a pad in cell (3, 4) is written as [35, 45].
  for (int i = 1; i <= SpawnPointCount; ++i)
    j += std::string(i > 1 ? ", " : "") + "[" + N(SpawnPoints[i].X) + ", " + N(SpawnPoints[i].Y) + "]";
  return j + "]\n  }";
}
