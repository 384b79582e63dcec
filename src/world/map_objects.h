#pragma once
// The object codes of a loaded map handed to their owners by the background build's scan, in
// column order. The pickups and power-ups belong to the world; the flag bases and control
// points to the match rules, which keep them behind these operations.
#include <cstdint>

// Before the scan: every pickup list, base and control point list emptied.
void ClearMapObjects();
// The rules' share of ClearMapObjects: both flag bases and the control point list.
void ClearRulesMapObjects();
// Codes 11..35, 41 and 42 at cell (col, row).
void RegisterPickup(int32_t code, int col, int row);
// Code 43 (team 1, Green) or 44 (team 2, Red).
void RegisterFlagBase(int team, int col, int row);
// Code 45.
void RegisterControlPoint(int col, int row);
// After the scan: the visibility cells of the pickups.
void FinishMapObjects();
