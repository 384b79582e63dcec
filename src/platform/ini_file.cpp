/*
 * Reads a settings file into a list of lines and answers lookups from it. Each line keeps its raw
 * text beside the section, key and value parsed from it: reads use the parsed parts, while
 * UpdateFile writes only the raw text, so a change must set both. Writes stay in memory until
 * UpdateFile is called. Lookups scan from the top, and of two equal keys the first wins.
 */
#include "platform/ini_file.h"

#include <cctype>
#include <charconv>
#include <sstream>

#include "platform/errors.h"
#include "platform/files.h"

namespace {

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

TIniFile::TIniFile(std::string path) : Path(std::move(path)) {
  // Unreadable (missing, a folder) reads as empty.
  std::string file;
  try {
    const std::vector<uint8_t> bytes = ReadAllBytes(Path);
    file.assign(bytes.begin(), bytes.end());
  } catch (const InOutError&) {
    return;
  }
  // Lines end in CR LF, LF or a lone CR: a CR inside a value could not be written back. The
  // first line end found is the one the file is written back with.
  const size_t firstEnd = file.find_first_of("\r\n");
  // A CR counts as CR LF only when an LF follows it directly. A file with no line end at all keeps
  // the default.
  if (firstEnd != std::string::npos)
    LineEnd = file[firstEnd] == '\n' ? "\n" : firstEnd + 1 < file.size() && file[firstEnd + 1] == '\n' ? "\r\n" : "\r";
  std::vector<std::string> texts;
  for (size_t at = 0; at < file.size();) {
    size_t end = file.find_first_of("\r\n", at);
    if (end == std::string::npos) end = file.size();
    texts.push_back(file.substr(at, end - at));
    // Steps over CR LF as one end: in "a=1\r\nb=2" the first line ends at 3 and the next starts at
    // 5. A line end that closes the file adds no empty line.
    at = end + (end + 1 < file.size() && file[end] == '\r' && file[end + 1] == '\n' ? 2 : 1);
  }
  std::string section;
  for (const std::string& text : texts) {
    Line line{text, section, "", ""};
    std::string t = Trim(text);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      section = Trim(t.substr(1, t.size() - 2));
      line.Section = section;
    } else if (!t.empty() && t[0] != ';' && t[0] != '#') {
      size_t eq = t.find('=');
      // The first '=' splits, so "a=b=c" is key a with value "b=c". A line starting with '=' gets
      // no key and is kept only as text.
      if (eq != std::string::npos && eq > 0) {
        line.Key = Trim(t.substr(0, eq));
        line.Value = Trim(t.substr(eq + 1));
      }
    }
    Lines.push_back(std::move(line));
  }
}

const TIniFile::Line* TIniFile::Find(const std::string& section, const std::string& key) const {
  for (const Line& l : Lines)
    if (!l.Key.empty() && SameName(l.Section, section) && SameName(l.Key, key)) return &l;
  return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
  const Line* l = Find(section, key);
  return l ? l->Value : fallback;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  const Line* l = Find(section, key);
  if (!l) return fallback;
  const std::string& v = l->Value;
  const char* begin = v.data();
  // from_chars takes a minus sign but no plus, so a plus is stepped over here.
  if (!v.empty() && v[0] == '+') ++begin;
  int out = 0;
  auto [end, err] = std::from_chars(begin, v.data() + v.size(), out);
  // The whole value must be a number that fits an int: "12px", an empty value and "99999999999"
  // all give the fallback.
  if (err != std::errc() || end != v.data() + v.size() || begin == end) return fallback;
  return out;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  // A value is one line: a line break in it would start a key of its own on the next read.
  std::string clean;
  for (char ch : value)
    if (ch != '\n' && ch != '\r') clean += ch;
  for (Line& l : Lines)
    if (!l.Key.empty() && SameName(l.Section, section) && SameName(l.Key, key)) {
      l.Value = clean;
      // The name keeps the file's own spelling, whatever case the caller used.
      l.Text = l.Key + "=" + clean;
      return;
    }
  // New keys go after the section's last key, or into a new section at the end.
  size_t at = Lines.size();
  bool found = false;
  for (size_t i = 0; i < Lines.size(); ++i)
    if (SameName(Lines[i].Section, section)) {
      found = true;
      std::string t = Trim(Lines[i].Text);
      if (!t.empty()) at = i + 1;
    }
  if (!found) {
    // One blank line sets the new section off, unless the list is empty or already ends in one.
    if (!Lines.empty() && !Trim(Lines.back().Text).empty()) Lines.push_back({"", Lines.back().Section, "", ""});
    Lines.push_back({"[" + section + "]", section, "", ""});
    at = Lines.size();
  }
  Lines.insert(Lines.begin() + static_cast<long>(at), Line{key + "=" + clean, section, key, clean});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::UpdateFile() const {
  std::ostringstream out;
  // Each line gets an end, so a last line that had none gains one.
  for (const Line& l : Lines) out << l.Text << LineEnd;
  const std::string s = out.str();
  try {
    WriteAllBytes(Path, std::vector<uint8_t>(s.begin(), s.end()));
  } catch (const InOutError& e) {
    throw InOutError(std::string(e.what()) + "; the settings were not saved and the file is as it was");
  }
}
