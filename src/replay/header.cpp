/*
 * Converts a replay header between its struct and the 43 bytes stored in a file. Encoding and
 * decoding share fixed offsets: three single bytes, then four runs of ten from 3, 13, 23 and 33.
 * Reading checks the counts after decoding; writing does not check them.
 */
#include "replay/header.h"

#include <cstring>

std::array<uint8_t, ReplayHeaderSize> EncodeReplayHeader(const ReplayHeader& h) {
  std::array<uint8_t, ReplayHeaderSize> b{};
  b[0] = h.Humans;
  b[1] = h.Computers;
  b[2] = h.GameType;
  std::memcpy(&b[3], h.Team, 10);
  std::memcpy(&b[13], h.Skill, 10);
  std::memcpy(&b[23], h.Colour, 10);
  for (int i = 0; i < 10; ++i) b[33 + i] = h.ArenaWeapons[i] ? 1 : 0;
  return b;
}

ReplayHeader DecodeReplayHeader(const uint8_t* b) {
  ReplayHeader h;
  h.Humans = b[0];
  h.Computers = b[1];
  h.GameType = b[2];
  std::memcpy(h.Team, &b[3], 10);
  std::memcpy(h.Skill, &b[13], 10);
  std::memcpy(h.Colour, &b[23], 10);
  for (int i = 0; i < 10; ++i) h.ArenaWeapons[i] = b[33 + i] ? 1 : 0;
  return h;
}

// The bytes are added as int, so 200 + 100 gives 300 and is refused, not wrapped to 44.
bool ReplayHeaderCountsValid(const ReplayHeader& h) { return h.Humans + h.Computers <= 10; }

ReplayHeader ReadReplayHeader(ByteFile& f) {
  uint8_t b[ReplayHeaderSize];
  f.Read(b, ReplayHeaderSize);
  ReplayHeader h = DecodeReplayHeader(b);
  if (!ReplayHeaderCountsValid(h))
    throw InOutError("\"" + f.Name() + "\" is not a replay: it asks for " + std::to_string(h.Humans) + " human and " +
                     std::to_string(h.Computers) + " computer fighters, more than ten");
  return h;
}

void WriteReplayHeader(ByteFile& f, const ReplayHeader& h) {
  auto b = EncodeReplayHeader(h);
  f.Write(b.data(), b.size());
}
