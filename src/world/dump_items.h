#pragma once
// The items part of the state dump: the working entries of the four pickup lists and the two
// power-up records.
#include <string>

std::string DumpPickupsJson();
std::string DumpQuadJson();
std::string DumpGodJson();
