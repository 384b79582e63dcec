/*
 * Tells the forms of an address apart by its brackets and number of colons, leaving `port` as the
 * caller set it when the text names none, so a default put there beforehand survives.
 */
#include "platform/net_address.h"

#include <cstdlib>

namespace {

bool PortOf(const std::string& digits, uint16_t& port) {
  // Five digits at most keep strtol far from overflow, and digits alone rule out the signs and
  // spaces it would accept: "65536" gets past here and fails the range below, "+80" stops here.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  long p = std::strtol(digits.c_str(), nullptr, 10);
  if (p < 1 || p > 65535) return false;
  port = static_cast<uint16_t>(p);
  return true;
}

}  // namespace

bool SplitAddress(const std::string& text, std::string& host, uint16_t& port) {
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    if (host.empty() || host.find(':') == std::string::npos) return false;
    if (close + 1 == text.size()) return true;
    return text[close + 1] == ':' && PortOf(text.substr(close + 2), port);
  }
  // More than one colon without brackets: an IPv6 address alone, which names no port.
  if (text.find(':') != text.rfind(':')) {
    // "::1:80" is therefore all host, with no port taken from its end.
    host = text;
    return text.find_first_of("[]") == std::string::npos;
  }
  size_t colon = text.rfind(':');
  host = text.substr(0, colon);
  if (colon == std::string::npos) return !host.empty();
  return PortOf(text.substr(colon + 1), port) && !host.empty();
}

std::string JoinAddress(const std::string& host, uint16_t port) {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}
