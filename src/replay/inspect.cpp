/*
 * Takes a replay apart into its header, map and frame counts, and turns the result into text. The
 * facts come either from bytes in memory or from a file, and both ways go in the same order:
 * header, map, then the size of one frame record, which divides what is left into whole frames and
 * a tail. The text functions work from the filled ReplayInfo and do not read the replay again.
 */
#include "replay/inspect.h"

#include "core/vocabulary.h"

#include "platform/errors.h"
#include "replay/frames.h"

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

ReplayInfo InspectReplay(const std::vector<uint8_t>& bytes, const std::string& name) {
  if (bytes.size() < static_cast<size_t>(ReplayHeaderSize))
    throw InOutError("\"" + name + "\" is not a replay: " + std::to_string(bytes.size()) +
                     " bytes, shorter than the 43-byte header");
  ReplayInfo r;
  r.Header = DecodeReplayHeader(bytes.data());
  if (!ReplayHeaderCountsValid(r.Header))
    throw InOutError("\"" + name + "\" is not a replay: it asks for " + std::to_string(r.Header.Humans) + " human and " +
                     std::to_string(r.Header.Computers) + " computer fighters, more than ten");
  // The map reader gets the bytes without the header, so MapBytes and the frame offsets below
  // count from the end of the header.
  const std::vector<uint8_t> rest(bytes.begin() + ReplayHeaderSize, bytes.end());
  r.Map = ReadCurrentMap(rest, name, &r.MapBytes);
  int32_t kinds[MaxSlots + 1];
  KindsFromCounts(r.Header.Humans, r.Header.Computers, kinds);
  r.FrameBytes = FrameRecordSize(kinds);
  const size_t frameData = rest.size() - r.MapBytes;
  // A record size of 0 would divide by zero, so then Frames stays 0 and all the bytes after the
  // map count as tail.
  if (r.FrameBytes > 0) {
    // With 1000 bytes left and records of 48, this gives 20 frames and a tail of 40 bytes.
    r.Frames = static_cast<int64_t>(frameData / static_cast<size_t>(r.FrameBytes));
    r.TailBytes = frameData % static_cast<size_t>(r.FrameBytes);
    int64_t tail = 0;
    if (r.Frames > 0) {
      // Walks back from the last whole record, comparing each one with it, and stops at the first
      // that fails the test. Without a whole record there is no last one to point at, hence the
      // check on Frames.
      const uint8_t* last = rest.data() + r.MapBytes + (r.Frames - 1) * r.FrameBytes;
      while (tail < r.Frames && EndScreenRecord(last - tail * r.FrameBytes, last, kinds)) ++tail;
    }
    r.OwnFrames = OwnFrames(r.Frames, tail);
  } else {
    r.TailBytes = frameData;
  }
  return r;
}

ReplayInfo InspectReplayFile(const std::string& path) {
  ByteFile f;
  f.OpenRead(path);
  ReplayInfo r;
  r.Header = ReadReplayHeader(f);
  r.Map = ReadCurrentMap(f);
  // Both reads have moved the file to its first frame, so the position less the header is the
  // map's length.
  r.MapBytes = static_cast<size_t>(f.Position() - ReplayHeaderSize);
  const int64_t size = FileSize(path);
  int32_t kinds[MaxSlots + 1];
  KindsFromCounts(r.Header.Humans, r.Header.Computers, kinds);
  r.FrameBytes = FrameRecordSize(kinds);
  const int64_t data = size - ReplayHeaderSize - static_cast<int64_t>(r.MapBytes);
  if (r.FrameBytes > 0) {
    r.Frames = data / r.FrameBytes;
    r.TailBytes = static_cast<size_t>(data % r.FrameBytes);
    // The position still stands at the first frame, since nothing has read from the file after the
    // map.
    r.OwnFrames = OwnFrames(r.Frames, EndScreenFrames(f, f.Position(), r.Frames, kinds));
  } else {
    r.TailBytes = static_cast<size_t>(data);
  }
  f.Close();
  return r;
}

// The type can come straight from a file's byte, so it is checked before it indexes the table.
const char* GameTypeName(int type) { return IsGameType(type) ? GameTypes[type].Name : "unknown"; }

namespace {

std::string Row(const char* label, const uint8_t (&v)[10]) {
  std::string s = label;
  for (uint8_t b : v) s += " " + std::to_string(b);
  return s + "\n";
}

// A map text printed on one line, its bytes outside printable ASCII as \xNN.
std::string Printable(const std::string& t) {
  static const char* const Hex = "0123456789abcdef";
  std::string s;
  for (unsigned char c : t) {
    // The backslash is escaped too, as \x5c, so one in the text cannot be taken for the start of
    // an escape.
    if (c >= 32 && c < 127 && c != '\\') s += static_cast<char>(c);
    else s += std::string("\\x") + Hex[c >> 4] + Hex[c & 15];
  }
  return s;
}
}  // namespace

std::string DescribeReplay(const ReplayInfo& r) {
  const ReplayHeader& h = r.Header;
  std::string s;
  s += "humans " + std::to_string(h.Humans) + ", computers " + std::to_string(h.Computers) + "\n";
  s += "game type " + std::to_string(h.GameType) + " (" + GameTypeName(h.GameType) + ")\n";
  s += Row("teams  ", h.Team);
  s += Row("skills ", h.Skill);
  s += Row("colours", h.Colour);
  s += "weapons";
  // Flag w - 1 stands for weapon w, flag 9 for weapon 0.
  for (int i = 0; i < 10; ++i)
    if (h.ArenaWeapons[i]) s += " " + std::to_string(i == 9 ? 0 : i + 1);
  s += "\n";
  for (int i = 0; i < 3; ++i) s += "map text " + std::to_string(i + 1) + ": \"" + Printable(r.Map.Texts[i]) + "\"\n";
  s += "map " + std::to_string(r.MapBytes) + " bytes, " + std::to_string(r.Map.Doors.size()) + " doors, " +
       std::to_string(r.Map.Buttons.size()) + " buttons\n";
  s += "frames " + std::to_string(r.Frames) + " of " + std::to_string(r.FrameBytes) + " bytes";
  if (r.TailBytes) s += ", then " + std::to_string(r.TailBytes) + " bytes of a frame cut short";
  s += "\nlength " + MatchTime(r.OwnFrames);
  if (r.OwnFrames < r.Frames)
    s += " (the match; the file runs on " + MatchTime(r.Frames - r.OwnFrames) + " through the end screen)";
  return s + "\n";
}

std::string MatchTime(int64_t frames) {
  // Negative counts become 0 and a part of a second is dropped: 6000 frames / 33 give 181 seconds,
  // shown as "3:01".
  const int64_t seconds = std::max<int64_t>(frames, 0) / FramesPerSecond;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
  return buf;
}

std::string ReplayListLine(const ReplayInfo& r, std::time_t written) {
  const int fighters = r.Header.Humans + r.Header.Computers;
  // At most the first 16 bytes of the first map text are shown.
  const std::string map = r.Map.Texts[0].empty() ? "untitled map" : r.Map.Texts[0].substr(0, 16);
  std::tm t{};
  localtime_r(&written, &t);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &t);
  return map + "  " + GameTypeName(r.Header.GameType) + "\n" + MatchTime(r.OwnFrames) + "  " + std::to_string(fighters) +
         (fighters == 1 ? " fighter  " : " fighters  ") + date;
}

std::string ReplayListLine(const std::string& path) {
  try {
    struct stat st {};
    const std::time_t written = ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
    // An InOutError from the inspection becomes the fixed text below, so one unreadable file does
    // not stop a list; other exceptions pass through.
    return ReplayListLine(InspectReplayFile(path), written);
  } catch (const InOutError&) {
    return "not a replay the game can read";
  }
}
