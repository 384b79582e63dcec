#pragma once
// The 43-byte header at the start of every replay file.
#include <array>
#include <cstdint>
#include <string>

#include "platform/files.h"

inline constexpr int ReplayHeaderSize = 43;

struct ReplayHeader {
  uint8_t Humans = 0;
  uint8_t Computers = 0;
  uint8_t GameType = 0;
  uint8_t Team[10] = {};
  uint8_t Skill[10] = {};
  uint8_t Colour[10] = {};
  uint8_t ArenaWeapons[10] = {};
};

std::array<uint8_t, ReplayHeaderSize> EncodeReplayHeader(const ReplayHeader& h);
ReplayHeader DecodeReplayHeader(const uint8_t* bytes);
// Ten slots hold every fighter; a header that asks for more cannot be a match.
bool ReplayHeaderCountsValid(const ReplayHeader& h);

// Reads and checks the header at the start of an open file; throws InOutError naming it.
ReplayHeader ReadReplayHeader(ByteFile& f);
void WriteReplayHeader(ByteFile& f, const ReplayHeader& h);
