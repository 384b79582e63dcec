/*
 * Replaces the last map's flag bases and control points; clearing comes first because
 * AddControlPoint only appends.
 */
#include "rules/map_objects.h"

#include "rules/control_points.h"
#include "rules/flags.h"

void TakeMapObjects(const MapObjects& found) {
  ClearFlagBases();
  ClearControlPoints();
  for (const MapObjects::Base& b : found.FlagBases) SetFlagBase(b.Team, b.At.Col, b.At.Row);
  for (const MapObjects::Cell& c : found.ControlPoints) AddControlPoint(c.Col, c.Row);
}
