#pragma once
// The two .kvm layouts as bytes: the old one (exactly 3076 bytes, remapped codes, nothing else)
// and the current one (three texts, the grid, doors, buttons). Both store the grid column by
// column: cell (x, y) is grid byte x * 48 + y.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ByteFile;

inline constexpr int MapGridBytes = 64 * 48;
inline constexpr int64_t OldMapFileSize = 3076;

using MapRecordBytes = std::array<uint8_t, 5>;

struct MapFile {
  bool Old = false;
  std::string Texts[3];
  uint8_t Grid[MapGridBytes] = {};  // runtime codes (an old file's bytes already remapped)
  // Every record the file holds, also beyond what the game keeps, so the tool loses nothing.
  std::vector<MapRecordBytes> Doors, Buttons;
  // Bytes after the last record; never read by the game.
  std::vector<uint8_t> Extra;

  uint8_t& Cell(int x, int y) { return Grid[x * 48 + y]; }
  uint8_t Cell(int x, int y) const { return Grid[x * 48 + y]; }
};

// The old format's byte -> runtime code; bytes past the table (32..255) are empty cells.
int32_t OldMapCode(uint8_t fileByte);
// Runtime code -> old byte, or -1 when the old format has no byte for it.
int OldMapByte(int32_t code);

// Either format by its size. A file shorter than its own fields say throws InOutError naming it.
MapFile ParseMapBytes(const std::vector<uint8_t>& bytes, const std::string& name);
// The current format read from where a replay holds it; *consumed gets its length.
MapFile ReadCurrentMap(const std::vector<uint8_t>& bytes, const std::string& name, size_t* consumed);
MapFile ReadCurrentMap(ByteFile& file);

// Current format, Extra included. Counts above 255 cannot be written and throw std::length_error.
std::vector<uint8_t> EncodeCurrentMap(const MapFile& m);
// Old format: the grid through the inverse table and four zero bytes; throws
// std::invalid_argument for a code the old format cannot hold.
std::vector<uint8_t> EncodeOldMap(const MapFile& m);
