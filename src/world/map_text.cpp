/*
 * Reads and prints the text form of a map. ParseMapText cuts the source into lines, splits each
 * into words with their columns, and fills a MapFile line by line; the grid rows are only
 * remembered at first and decoded once the whole source has been read. PrintMapText goes the other
 * way: it picks a character for each code in use, or falls back to hex digits, then writes the
 * legend, grid, texts and records. The helpers come in pairs that must stay in step, Flags with
 * FlagWords and Unquote with Quote, or printed maps no longer read back the same.
 */
#include "world/map_text.h"

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {
struct Standard {
  char C;
  int Code;
  const char* Name;
};
// Only the printer uses this table. The parser has no built-in characters, so a source must carry
// a legend line for each character its grid uses. The characters must stay distinct, or two codes
// would print alike.
const Standard StandardLegend[] = {
    {'.', 0, "empty"},         {'=', 1, "platform"},      {'#', 2, "wall"},           {'%', 3, "translucent wall"},
    {'0', 11, "weapon 0"},     {'2', 12, "weapon 2"},     {'3', 13, "weapon 3"},      {'4', 14, "weapon 4"},
    {'5', 15, "weapon 5"},     {'6', 16, "weapon 6"},     {'7', 17, "weapon 7"},      {'8', 18, "weapon 8"},
    {'9', 19, "weapon 9"},     {'a', 20, "ammunition 1"}, {'b', 21, "ammunition 2"},  {'c', 22, "ammunition 3"},
    {'d', 23, "ammunition 4"}, {'e', 24, "ammunition 5"}, {'f', 25, "ammunition 6"},  {'h', 30, "health 5"},
    {'H', 31, "health 10"},    {'M', 32, "health 12"},    {'g', 33, "green armour"},  {'y', 34, "yellow armour"},
    {'r', 35, "red armour"},   {'S', 40, "spawn point"},  {'Q', 41, "quad damage"},   {'G', 42, "invulnerability"},
    {'{', 43, "Green base"},   {'}', 44, "Red base"},     {'P', 45, "control point"},
};
// The printer's marks for empty cells under a door or button. Their legend lines give code 0, so
// the marks add nothing to the parsed grid.
const char DoorCell = '|', ButtonCell = '*';

// Leaves out the space, which Split treats as a separator, and everything outside ASCII.
bool Printable(int c) { return c >= 0x21 && c <= 0x7e; }

struct Line {
  int Number;
  std::string Text;
};

// Words of a line with the column where each starts; a quoted word keeps its quotes.
struct Word {
  std::string Text;
  int Column;
};

// Columns count from 1, so messages can point at a word. Spaces and tabs separate words, except
// inside quotes; a quoted word ends right at its closing quote, even when no space follows.
std::vector<Word> Split(const Line& l) {
  std::vector<Word> out;
  const std::string& s = l.Text;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t') {
      ++i;
      continue;
    }
    size_t start = i;
    if (s[i] == '"') {
      // A backslash takes the next character with it, so \" does not end the text. A backslash at
      // the very end moves i past the size, which the test below reports as a missing quote.
      ++i;
      while (i < s.size() && s[i] != '"') i += s[i] == '\\' ? 2 : 1;
      if (i >= s.size()) throw MapTextError(l.Number, static_cast<int>(start) + 1, "the text has no closing quote");
      ++i;
    } else {
      while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    }
    out.push_back({s.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return out;
}

// Three digits at most keep v at 999 or less, so the sum cannot overflow before it is compared
// with max. Signs are refused as non-digits.
int Number(const Line& l, const Word& w, int max) {
  int v = 0;
  if (w.Text.empty() || w.Text.size() > 3)
    throw MapTextError(l.Number, w.Column, "\"" + w.Text + "\" is not a number 0.." + std::to_string(max));
  for (char c : w.Text) {
    if (c < '0' || c > '9')
      throw MapTextError(l.Number, w.Column, "\"" + w.Text + "\" is not a number 0.." + std::to_string(max));
    v = v * 10 + (c - '0');
  }
  if (v > max) throw MapTextError(l.Number, w.Column, std::to_string(v) + " is above " + std::to_string(max));
  return v;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Flags as a number or as words joined by '+': the first word sets bit 0, the second bit 1.
int Flags(const Line& l, const Word& w, const char* bit0, const char* bit1) {
  // A leading digit means a plain number, the only way to write bits beyond the two that have
  // words.
  if (!w.Text.empty() && w.Text[0] >= '0' && w.Text[0] <= '9') return Number(l, w, 255);
  if (w.Text == "-") return 0;
  int v = 0;
  size_t start = 0;
  // The <= lets an empty part after a trailing '+' be seen and refused. "stays+noapproach" has 16
  // characters: the first part ends at 5 and sets 1, the second starts at 6 and makes it 3, then
  // start becomes 17 and the loop ends.
  while (start <= w.Text.size()) {
    size_t end = w.Text.find('+', start);
    if (end == std::string::npos) end = w.Text.size();
    std::string part = w.Text.substr(start, end - start);
    if (part == bit0) v |= 1;
    else if (part == bit1) v |= 2;
    else
      throw MapTextError(l.Number, w.Column + static_cast<int>(start),
                         "\"" + part + "\" is not a flag (" + bit0 + ", " + bit1 + " or a number)");
    start = end + 1;
  }
  return v;
}

std::string FlagWords(int v, const char* bit0, const char* bit1) {
  // Values above 3 hold bits without a word, so they are printed as a number, which Flags reads
  // back unchanged.
  if (v > 3) return std::to_string(v);
  if (v == 0) return "-";
  if (v == 1) return bit0;
  if (v == 2) return bit1;
  return std::string(bit0) + "+" + bit1;
}

std::string Unquote(const Line& l, const Word& w) {
  // Split accepts a word with an opening quote only if it found the closing one, so testing the
  // front is enough here.
  if (w.Text.size() < 2 || w.Text.front() != '"') throw MapTextError(l.Number, w.Column, "a text is written in double quotes");
  std::string out;
  for (size_t i = 1; i + 1 < w.Text.size(); ++i) {
    char c = w.Text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // Taken before i moves on, so the error points at the backslash.
    int col = w.Column + static_cast<int>(i);
    // The bound keeps the closing quote from being taken as the escaped character; in that case e
    // is 0 and the escape is refused.
    char e = i + 2 < w.Text.size() ? w.Text[++i] : '\0';
    if (e == '"' || e == '\\') {
      out += e;
    } else if (e == 'x' && i + 3 < w.Text.size() && Hex(w.Text[i + 1]) >= 0 && Hex(w.Text[i + 2]) >= 0) {
      // Here i stands on the 'x', and exactly two digits belong to the escape: \x41 gives 4 * 16 +
      // 1 = 65, the letter A.
      out += static_cast<char>(Hex(w.Text[i + 1]) * 16 + Hex(w.Text[i + 2]));
      i += 2;
    } else {
      throw MapTextError(l.Number, col, "unknown escape in a text (use \\\", \\\\ or \\xHH)");
    }
  }
  // The limit counts decoded characters, not the escapes as written, because the file stores the
  // length in one byte.
  if (out.size() > 255) throw MapTextError(l.Number, w.Column, "a text holds at most 255 characters");
  return out;
}

// The loop variable is unsigned so that bytes from 0x80 up print as two hex digits, such as \xe9,
// and not as a sign-extended number. The fixed two digits also keep a following letter or digit
// out of the escape.
std::string Quote(const std::string& s) {
  std::string q = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      q += buf;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}
}  // namespace

MapFile ParseMapText(const std::string& text) {
  std::vector<Line> lines;
  {
    std::istringstream in(text);
    std::string s;
    int n = 0;
    while (std::getline(in, s)) {
      // Lines may end in CR LF; a CR left in place would make each grid row one character too
      // long.
      if (!s.empty() && s.back() == '\r') s.pop_back();
      lines.push_back({++n, s});
    }
  }
  MapFile m;
  int legend[256];
  // -1 marks a character without an entry, since 0 is a real code.
  for (int& v : legend) v = -1;
  int texts = 0;
  bool header = false, haveGrid = false;
  size_t gridAt = 0;
  bool gridHex = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    std::vector<Word> w = Split(l);
    // Grid rows never come past this test, so a row may begin with '#'.
    if (w.empty() || w[0].Text[0] == '#') continue;
    const std::string& key = w[0].Text;
    auto need = [&](size_t n, const char* form) {
      if (w.size() != n) throw MapTextError(l.Number, w[0].Column, std::string("expected \"") + form + "\"");
    };
    if (!header) {
      if (key != "fragfield-map" || w.size() != 2 || w[1].Text != "1")
        throw MapTextError(l.Number, 1, "a map source starts with \"fragfield-map 1\"");
      header = true;
    } else if (key == "legend") {
      if (w.size() < 3) throw MapTextError(l.Number, w[0].Column, "expected \"legend CHARACTER CODE [description]\"");
      if (w[1].Text.size() != 1 || !Printable(static_cast<unsigned char>(w[1].Text[0])))
        throw MapTextError(l.Number, w[1].Column, "a legend entry names one printable character");
      unsigned char c = static_cast<unsigned char>(w[1].Text[0]);
      if (legend[c] >= 0)
        throw MapTextError(l.Number, w[1].Column, std::string("'") + w[1].Text + "' has a legend entry already");
      legend[c] = Number(l, w[2], 255);
    } else if (key == "grid") {
      if (haveGrid) throw MapTextError(l.Number, w[0].Column, "the map has one grid");
      if (w.size() == 2 && w[1].Text == "hex") gridHex = true;
      else need(1, "grid");
      haveGrid = true;
      gridAt = i;
      if (lines.size() - i - 1 < 48)
        throw MapTextError(l.Number, 0,
                           "the grid needs 48 rows after this line, there are " + std::to_string(lines.size() - i - 1));
      // Steps over the rows, which are not made of words. They are decoded after the loop, so
      // legend lines may stand below the grid as well as above it.
      i += 48;
    } else if (key == "text") {
      need(2, "text \"...\"");
      if (texts == 3) throw MapTextError(l.Number, w[0].Column, "a map has three texts");
      // Texts fill in order of appearance; those not given stay empty.
      m.Texts[texts++] = Unquote(l, w[1]);
    } else if (key == "door") {
      need(6, "door X Y LENGTH WAIT FLAGS");
      m.Doors.push_back({static_cast<uint8_t>(Number(l, w[1], 255)), static_cast<uint8_t>(Number(l, w[2], 255)),
                         static_cast<uint8_t>(Number(l, w[3], 255)), static_cast<uint8_t>(Number(l, w[4], 255)),
                         static_cast<uint8_t>(Flags(l, w[5], "stays", "noapproach"))});
    } else if (key == "button") {
      need(6, "button X Y FLAGS KIND DOOR");
      m.Buttons.push_back({static_cast<uint8_t>(Number(l, w[1], 255)), static_cast<uint8_t>(Number(l, w[2], 255)),
                           static_cast<uint8_t>(Flags(l, w[3], "noclose", "noopen")), static_cast<uint8_t>(Number(l, w[4], 255)),
                           static_cast<uint8_t>(Number(l, w[5], 255))});
    } else if (key == "extra") {
      // Several extra lines add up in order, and one without bytes adds nothing.
      for (size_t k = 1; k < w.size(); ++k) {
        if (w[k].Text.size() != 2 || Hex(w[k].Text[0]) < 0 || Hex(w[k].Text[1]) < 0)
          throw MapTextError(l.Number, w[k].Column, "extra bytes are two hex digits each");
        m.Extra.push_back(static_cast<uint8_t>(Hex(w[k].Text[0]) * 16 + Hex(w[k].Text[1])));
      }
    } else {
      throw MapTextError(l.Number, w[0].Column, "unknown line \"" + key + "\" (legend, grid, text, door, button, extra)");
    }
    // Tested after every line, so the message names the line that added the 256th record.
    if (m.Doors.size() > 255 || m.Buttons.size() > 255)
      throw MapTextError(l.Number, 1, "a map file holds at most 255 doors and 255 buttons");
  }
  if (!header) throw MapTextError(1, 1, "a map source starts with \"fragfield-map 1\"");
  if (!haveGrid) throw MapTextError(static_cast<int>(lines.size()), 0, "the map has no grid");
  for (int y = 0; y < 48; ++y) {
    const Line& l = lines[gridAt + 1 + static_cast<size_t>(y)];
    const size_t width = gridHex ? 128 : 64;
    // The column reported is the first one missing or the first one too many: a plain row of 60
    // characters gives 61, one of 70 gives 65.
    if (l.Text.size() != width)
      throw MapTextError(l.Number, static_cast<int>(std::min(l.Text.size(), width)) + 1,
                         "a grid row has " + std::to_string(width) + " characters, this one " + std::to_string(l.Text.size()));
    for (int x = 0; x < 64; ++x) {
      int code;
      if (gridHex) {
        int hi = Hex(l.Text[static_cast<size_t>(2 * x)]), lo = Hex(l.Text[static_cast<size_t>(2 * x + 1)]);
        if (hi < 0 || lo < 0) throw MapTextError(l.Number, 2 * x + 1, "a hex grid cell is two hex digits");
        code = hi * 16 + lo;
      } else {
        // Unsigned, so a byte of 0x80 or more cannot become a negative index.
        unsigned char c = static_cast<unsigned char>(l.Text[static_cast<size_t>(x)]);
        code = legend[c];
        if (code < 0) throw MapTextError(l.Number, x + 1, std::string("'") + static_cast<char>(c) + "' has no legend entry");
      }
      m.Cell(x, y) = static_cast<uint8_t>(code);
    }
  }
  return m;
}

std::string PrintMapText(const MapFile& m) {
  std::set<int> used(m.Grid, m.Grid + MapGridBytes);
  // Door and button cells that hold nothing are shown as such; they still mean code 0.
  std::vector<char> shown(MapGridBytes, 0);
  // A door covers d[2] cells downwards: at (5, 10) with length 3 it marks indexes 250, 251 and
  // 252. Records may lie partly or wholly outside the map, so each cell is tested, and cells with
  // a code of their own keep its character.
  for (const MapRecordBytes& d : m.Doors)
    for (int k = 0; k < d[2]; ++k)
      if (d[0] < 64 && d[1] + k < 48 && m.Cell(d[0], d[1] + k) == 0) shown[static_cast<size_t>(d[0] * 48 + d[1] + k)] = DoorCell;
  // Runs after the doors, so a cell that belongs to both shows the button.
  for (const MapRecordBytes& b : m.Buttons)
    if (b[0] < 64 && b[1] < 48 && m.Cell(b[0], b[1]) == 0) shown[static_cast<size_t>(b[0] * 48 + b[1])] = ButtonCell;
  std::map<int, char> charOf;
  // The double quote is barred because Split would take it for the start of a text in the legend
  // line.
  std::set<char> taken{DoorCell, ButtonCell, '"'};
  std::map<int, std::string> nameOf;
  for (const Standard& s : StandardLegend)
    if (used.count(s.Code)) {
      charOf[s.Code] = s.C;
      nameOf[s.Code] = s.Name;
    }
  // Standard characters are reserved even when their codes do not occur, so an unknown code never
  // borrows a familiar one.
  for (const Standard& s : StandardLegend) taken.insert(s.C);
  int next = 0x21;
  bool hex = false;
  // Codes outside the table get the free characters in rising order, the first two being '!' and
  // '$'. Of the 94 printable characters, 31 are standard and 3 more are barred, which leaves 60; a
  // 61st such code switches the whole grid to hex.
  for (int code : used) {
    if (charOf.count(code)) continue;
    while (next <= 0x7e && taken.count(static_cast<char>(next))) ++next;
    if (next > 0x7e) {
      hex = true;
      break;
    }
    charOf[code] = static_cast<char>(next);
    taken.insert(static_cast<char>(next));
    nameOf[code] = "no meaning to the game";
  }
  std::string out = "fragfield-map 1\n";
  if (!hex) {
    // The map is ordered by code, so the same grid gives the same legend each time.
    for (auto& [code, c] : charOf) out += std::string("legend ") + c + " " + std::to_string(code) + " " + nameOf[code] + "\n";
    bool doors = false, buttons = false;
    // Unmarked cells hold 0 and take the buttons branch, where they add false. The two legend
    // lines are printed only for marks in use.
    for (char c : shown) (c == DoorCell ? doors : buttons) |= c != 0;
    if (doors) out += "legend | 0 door\n";
    if (buttons) out += "legend * 0 button\n";
    out += "grid\n";
  } else {
    out += "grid hex\n";
  }
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      int code = m.Cell(x, y);
      if (hex) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02x", code);
        out += buf;
      } else {
        // A mark wins over the character for code 0.
        char s = shown[static_cast<size_t>(x * 48 + y)];
        out += s ? s : charOf[code];
      }
    }
    out += "\n";
  }
  // All three are printed, even empty ones, so that each text keeps its position when read back.
  for (const std::string& t : m.Texts) out += "text " + Quote(t) + "\n";
  if (!m.Doors.empty()) out += "# door X Y LENGTH WAIT(tens of frames) FLAGS(stays: no closing by itself, noapproach)\n";
  for (const MapRecordBytes& d : m.Doors)
    out += "door " + std::to_string(d[0]) + " " + std::to_string(d[1]) + " " + std::to_string(d[2]) + " " + std::to_string(d[3]) +
           " " + FlagWords(d[4], "stays", "noapproach") + "\n";
  if (!m.Buttons.empty()) out += "# button X Y FLAGS(noclose, noopen) KIND(1..3) DOOR(1-based)\n";
  for (const MapRecordBytes& b : m.Buttons)
    out += "button " + std::to_string(b[0]) + " " + std::to_string(b[1]) + " " + FlagWords(b[2], "noclose", "noopen") + " " +
           std::to_string(b[3]) + " " + std::to_string(b[4]) + "\n";
  if (!m.Extra.empty()) {
    out += "extra";
    for (uint8_t b : m.Extra) {
      char buf[4];
      std::snprintf(buf, sizeof buf, " %02x", b);
      out += buf;
    }
    out += "\n";
  }
  return out;
}
