#pragma once
// The effects part of the state dump: every projectile record in use, and how many blood drops
// and gibs are active.
#include <string>

std::string DumpProjectilesJson();
