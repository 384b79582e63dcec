/*
 * Converts between the bytes of a map file and a MapFile, in both directions. ParseMapBytes
 * chooses the layout by size alone: an old file goes through the remap table, anything else
 * through ReadCurrent. That template holds the field order once and draws its bytes from a vector
 * or from an open ByteFile through a small source type. The two encoders write the same layouts
 * back and throw when a value does not fit.
 */
#include "world/map_format.h"

#include <stdexcept>

#include "platform/errors.h"
#include "platform/files.h"

namespace {
// Indexed by old byte, giving the runtime code: byte 15 becomes 12 and byte 31 becomes 3. The 32
// values are all different, so OldMapByte finds at most one byte for a code.
const int32_t RemapTable[32] = {0,  1,  2,  20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 12,
                                13, 14, 15, 16, 17, 18, 19, 11, 40, 41, 42, 60, 61, 62, 63, 3};

struct MemorySource {
  const std::vector<uint8_t>& Bytes;
  const std::string& Name;
  size_t Pos = 0;
  void Read(uint8_t* out, size_t n) {
    // Pos moves only after this test has passed, so it never exceeds the size and the subtraction
    // cannot wrap around.
    if (n > Bytes.size() - Pos)
      throw InOutError("The map \"" + Name + "\" ends early: " + std::to_string(n) + " bytes are missing at offset " +
                       std::to_string(Pos));
    for (size_t i = 0; i < n; ++i) out[i] = Bytes[Pos + i];
    Pos += n;
  }
};

struct FileSource {
  ByteFile& File;
  void Read(uint8_t* out, size_t n) { File.Read(out, n); }
};

template <typename Source>
MapFile ReadCurrent(Source& src) {
  MapFile m;
  // A text's length is one byte, so at most 255 characters ever land here.
  uint8_t buf[256];
  for (std::string& t : m.Texts) {
    src.Read(buf, 1);
    size_t n = buf[0];
    src.Read(buf, n);
    t.assign(reinterpret_cast<const char*>(buf), n);
  }
  src.Read(m.Grid, MapGridBytes);
  uint8_t counts[2];
  src.Read(counts, 2);
  // Both counts stand before the first record, so both lists get their size before either is
  // filled.
  m.Doors.resize(counts[0]);
  m.Buttons.resize(counts[1]);
  for (MapRecordBytes& r : m.Doors) src.Read(r.data(), r.size());
  for (MapRecordBytes& r : m.Buttons) src.Read(r.data(), r.size());
  return m;
}
}  // namespace

int32_t OldMapCode(uint8_t fileByte) { return fileByte < 32 ? RemapTable[fileByte] : 0; }

int OldMapByte(int32_t code) {
  for (int b = 0; b < 32; ++b)
    if (RemapTable[b] == code) return b;
  return -1;
}

MapFile ReadCurrentMap(const std::vector<uint8_t>& bytes, const std::string& name, size_t* consumed) {
  MemorySource src{bytes, name};
  MapFile m = ReadCurrent(src);
  if (consumed) *consumed = src.Pos;
  return m;
}

MapFile ReadCurrentMap(ByteFile& file) {
  FileSource src{file};
  return ReadCurrent(src);
}

MapFile ParseMapBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
  // The shortest complete current file has three empty texts, the grid and two counts: 3 + 3072 +
  // 2 = 3077 bytes. So no complete current file can have the old size.
  if (static_cast<int64_t>(bytes.size()) == OldMapFileSize) {
    MapFile m;
    m.Old = true;
    for (int i = 0; i < MapGridBytes; ++i) m.Grid[i] = static_cast<uint8_t>(OldMapCode(bytes[static_cast<size_t>(i)]));
    // Keeps the 3076 - 3072 = 4 bytes behind the grid.
    m.Extra.assign(bytes.begin() + MapGridBytes, bytes.end());
    return m;
  }
  size_t used = 0;
  MapFile m = ReadCurrentMap(bytes, name, &used);
  m.Extra.assign(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end());
  return m;
}

std::vector<uint8_t> EncodeCurrentMap(const MapFile& m) {
  if (m.Doors.size() > 255 || m.Buttons.size() > 255) throw std::length_error("more than 255 doors or buttons");
  std::vector<uint8_t> out;
  for (const std::string& t : m.Texts) {
    if (t.size() > 255) throw std::length_error("a text longer than 255 characters");
    out.push_back(static_cast<uint8_t>(t.size()));
    out.insert(out.end(), t.begin(), t.end());
  }
  out.insert(out.end(), m.Grid, m.Grid + MapGridBytes);
  out.push_back(static_cast<uint8_t>(m.Doors.size()));
  out.push_back(static_cast<uint8_t>(m.Buttons.size()));
  for (const MapRecordBytes& r : m.Doors) out.insert(out.end(), r.begin(), r.end());
  for (const MapRecordBytes& r : m.Buttons) out.insert(out.end(), r.begin(), r.end());
  out.insert(out.end(), m.Extra.begin(), m.Extra.end());
  return out;
}

std::vector<uint8_t> EncodeOldMap(const MapFile& m) {
  std::vector<uint8_t> out(static_cast<size_t>(OldMapFileSize), 0);
  for (int i = 0; i < MapGridBytes; ++i) {
    int b = OldMapByte(m.Grid[i]);
    // The message turns the index back into a cell: grid byte 100 is column 2, row 4.
    if (b < 0)
      throw std::invalid_argument("cell (" + std::to_string(i / 48) + ", " + std::to_string(i % 48) + ") holds code " +
                                  std::to_string(m.Grid[i]) + ", which the old format cannot store");
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(b);
  }
  return out;
}
