// The background build hands the rules their map objects through the world's hooks.
#include "rules/control_points.h"
#include "rules/flags.h"
#include "world/map_objects.h"

void ClearRulesMapObjects() {
  ClearFlagBases();
  ClearControlPoints();
}
void RegisterFlagBase(int team, int col, int row) { SetFlagBase(team, col, row); }
void RegisterControlPoint(int col, int row) { AddControlPoint(col, row); }
