#pragma once
#include <string>

// The state after the last tick as JSON, for checks and for diffing two runs.
std::string DumpStateJson();
