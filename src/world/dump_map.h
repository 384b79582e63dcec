#pragma once
// The map part of the state dump: grid, translucent marks, texts, doors, buttons, spawn points.
#include <string>

std::string DumpMapJson();
