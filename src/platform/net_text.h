#pragma once
#include <cstddef>
#include <string>

inline constexpr size_t PlayerNameLength = 32;

// A name as it may travel and be shown: at most PlayerNameLength bytes of whole UTF-8
// characters, without control characters, each byte that is not UTF-8 a question mark; never
// empty ("Player").
std::string CleanPlayerName(const std::string& name);
// The same for any text from the network, at most `limit` bytes.
std::string CleanText(const std::string& text, size_t limit);
