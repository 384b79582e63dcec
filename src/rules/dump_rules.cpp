/*
 * Builds the dump's JSON text for flags, control points and view grid, reading the live state
 * without changing it.
 */
#include "rules/dump_rules.h"

#include "world/view.h"
#include "rules/control_points.h"
#include "rules/flags.h"

namespace {
std::string N(long v) { return std::to_string(v); }
}  // namespace

std::string DumpFlagsJson() {
  std::string j = "[";
  for (int t = 1; t <= 2; ++t) {
    FlagRecord& f = Flags[t];
    j += std::string(t > 1 ? ", " : "") + FieldsJson(f, "", ", \"base\": [" + N(f.BaseColumn) + ", " + N(f.BaseRow) + "]");
  }
  return j + "]";
}

std::string DumpControlPointsJson() {
  std::string j = "[";
  for (int i = 1; i <= ControlPointSet.ControlPointCount; ++i) {
    j += std::string(i > 1 ? ", " : "") + FieldsJson(ControlPointSet.ControlPoints[i]);
  }
  return j + "]";
}

std::string DumpViewJson() {
  std::string j = "[";
  for (int r = 0; r <= 48; ++r) {
    j += r ? ",\n    \"" : "\n    \"";
    // The grid is stored column first but written row by row, so the inner loop runs over the
    // first index.
    for (int c = 0; c <= 64; ++c) j += VisibleCells[c][r] ? '1' : '0';
    j += "\"";
  }
  return j + "]";
}
