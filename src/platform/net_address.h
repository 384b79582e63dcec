#pragma once
#include <cstdint>
#include <string>

// "host:port" or "host" into its parts; false when the port is not a number in 1..65535.
bool SplitAddress(const std::string& text, std::string& host, uint16_t& port);
