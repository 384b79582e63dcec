#include "platform/net_address.h"

#include <cstdlib>

bool SplitAddress(const std::string& text, std::string& host, uint16_t& port) {
  size_t colon = text.rfind(':');
  host = text.substr(0, colon);
  if (colon == std::string::npos) return !host.empty();
  std::string digits = text.substr(colon + 1);
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  long p = std::strtol(digits.c_str(), nullptr, 10);
  if (p < 1 || p > 65535) return false;
  port = static_cast<uint16_t>(p);
  return !host.empty();
}
