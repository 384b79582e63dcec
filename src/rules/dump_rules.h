#pragma once
// The match rules' part of the state dump, each a JSON value: the flags with their bases, the
// control points of the map, and the view grid (49 rows of 65 cells, '1' where the local
// player sees).
#include <string>

std::string DumpFlagsJson();
std::string DumpControlPointsJson();
std::string DumpViewJson();
