#pragma once
// A whole state from another machine is restored byte for byte, so before the match plays on
// from it every field is checked against what its record can hold: a count within its list, an
// index within its table, a flag 0 or 1, a coordinate a number. Any host could otherwise write
// past a list on the joiner with a lying state.
#include <string>

// The match state now (just restored from another machine): false, saying which field, when a
// value is out of its record's bounds.
bool StateIsSound(std::string& why);
