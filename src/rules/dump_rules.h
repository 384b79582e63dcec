#pragma once
// The match rules' part of the state dump: the flags, the control points and the view grid
// (49 rows of 65 cells, '1' where the local player sees).
#include <string>

// Three members, each on its own line ending in ",\n".
std::string DumpRulesJson();
