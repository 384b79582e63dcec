#pragma once
// The text form of a map that map sources are written in: a legend, a grid of one character
// per cell, the three texts, the doors and the buttons (docs/FILES.md has the whole grammar).
#include <stdexcept>
#include <string>

#include "world/map_format.h"

struct MapTextError : std::runtime_error {
  MapTextError(int line, int column, const std::string& what) : std::runtime_error(what), Line(line), Column(column) {}
  int Line, Column;  // 1-based; column 0 when the whole line is at fault
};

// Throws MapTextError naming the line and column of the first fault.
MapFile ParseMapText(const std::string& text);
// Prints a map so that ParseMapText gives back the same current-format bytes.
std::string PrintMapText(const MapFile& m);
