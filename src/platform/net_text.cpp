#include "platform/net_text.h"

std::string CleanPlayerName(const std::string& name) {
  const std::string clean = CleanText(name, PlayerNameLength);
  // Every player is somebody: a name of nothing shown would leave the slot to a computer's name.
  return clean.empty() ? "Player" : clean;
}

std::string CleanText(const std::string& name, size_t limit) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool whole = len > 0 && i + len <= name.size();
    for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
    if (!whole) {
      // A byte that is not UTF-8 is shown as a question mark; what follows is read on.
      if (out.size() + 1 > limit) break;
      out += '?';
      ++i;
      continue;
    }
    if (len == 1 && (c < 32 || c == 127)) {
      ++i;
      continue;
    }
    if (out.size() + len > limit) break;
    out.append(name, i, len);
    i += len;
  }
  return out;
}
