#pragma once
#include <cstdint>
#include <string>

// "host:port", "host", "[v6]:port", "[v6]" or a bare IPv6 address into its parts (the brackets
// dropped); false when the port is not a number in 1..65535 or the brackets do not close.
bool SplitAddress(const std::string& text, std::string& host, uint16_t& port);
// The other way: "host:port", an IPv6 address in brackets.
std::string JoinAddress(const std::string& host, uint16_t port);
