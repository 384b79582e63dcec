// fragfield-map: map sources to .kvm files and back.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "tool_options.h"
#include "platform/files.h"
#include "world/map_format.h"
#include "world/map_text.h"

namespace {
const char* const Usage =
    "Usage: fragfield-map compile [--old] SRC.txt OUT.kvm   write a map from its text source\n"
    "       fragfield-map decompile IN.kvm                 print the text source of a map\n"
    "       fragfield-map --help | --version\n";

// Reads, checks and encodes everything before writing, so a refused source leaves an existing
// output file untouched. Refusals are printed under the source's name and return 1; an InOutError
// is left for main to catch.
int Compile(const std::string& src, const std::string& out, bool old) {
  std::vector<uint8_t> text = ReadAllBytes(src);
  MapFile m;
  try {
    m = ParseMapText(std::string(text.begin(), text.end()));
  } catch (const MapTextError& e) {
    // The column is printed only when it is above zero; otherwise the message names just the line.
    if (e.Column > 0) std::fprintf(stderr, "%s:%d:%d: %s\n", src.c_str(), e.Line, e.Column, e.what());
    else std::fprintf(stderr, "%s:%d: %s\n", src.c_str(), e.Line, e.what());
    return 1;
  }
  if (m.Doors.size() > 50 || m.Buttons.size() > 50) {
    std::fprintf(stderr, "%s: the game keeps at most 50 doors and 50 buttons (%zu and %zu here)\n", src.c_str(), m.Doors.size(),
                 m.Buttons.size());
    return 1;
  }
  std::vector<uint8_t> bytes;
  if (old) {
    // Anything beyond the grid would be lost in the old format, so such a map is refused rather
    // than cut down.
    if (!m.Doors.empty() || !m.Buttons.empty() || !m.Extra.empty() || !m.Texts[0].empty() || !m.Texts[1].empty() ||
        !m.Texts[2].empty()) {
      std::fprintf(stderr, "%s: the old format holds only the grid (no texts, doors, buttons or extra bytes)\n", src.c_str());
      return 1;
    }
    try {
      bytes = EncodeOldMap(m);
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "%s: %s\n", src.c_str(), e.what());
      return 1;
    }
  } else {
    bytes = EncodeCurrentMap(m);
  }
  WriteAllBytes(out, bytes);
  return 0;
}

// The map's text goes to stdout and the warning to stderr, so redirected output holds only the
// source. Unlike Compile, more than 50 doors or buttons do not stop it: all that were read are
// passed on for printing.
int Decompile(const std::string& in) {
  std::vector<uint8_t> bytes = ReadAllBytes(in);
  MapFile m = ParseMapBytes(bytes, in);
  if (m.Old) {
    // Its four last bytes are not part of the map.
    m.Extra.clear();
    std::fputs("# converted from the old format (3076 bytes)\n", stdout);
  }
  if (m.Doors.size() > 50 || m.Buttons.size() > 50)
    std::fprintf(stderr, "%s: warning: the game keeps only the first 50 doors and 50 buttons\n", in.c_str());
  std::string text = PrintMapText(m);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // A result of zero or more means the arguments were already dealt with and is the exit code; a
  // negative one lets the commands below run.
  if (const int rc = AnswerStandardOptions(argc, argv, "fragfield-map", Usage); rc >= 0) return rc;
  std::vector<std::string> a(argv + 1, argv + argc);
  try {
    // The argument count is part of each match, so a missing or extra file name falls through to
    // the usage text at the end.
    if (a.size() == 3 && a[0] == "compile") return Compile(a[1], a[2], false);
    if (a.size() == 4 && a[0] == "compile" && a[1] == "--old") return Compile(a[2], a[3], true);
    if (a.size() == 2 && a[0] == "decompile") return Decompile(a[1]);
  } catch (const InOutError& e) {
    std::fprintf(stderr, "fragfield-map: %s\n", e.what());
    return ToolFailed;
  }
  return ToolUsage(Usage);
}
