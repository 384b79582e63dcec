#pragma once
// Windows-style initialisation file: [sections] of key=value lines. Names compare without case,
// as the players' old files expect; writing keeps every other line of the file as it was.
#include <string>
#include <vector>

class TIniFile {
 public:
  // A missing or unreadable file reads as empty; nothing is created until UpdateFile.
  explicit TIniFile(std::string path);

  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
  // Decimal integers; anything else (or a missing key) gives the fallback.
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
  // Any non-zero integer is true.
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // Writes the file whole in place of the old one, its lines ending as they did; throws InOutError naming it when that fails,
  // leaving the old file as it was.
  void UpdateFile() const;
  const std::string& FileName() const { return Path; }

 private:
  struct Line {
    std::string Text;     // as in the file, for lines we do not own
    std::string Section;  // the section the line stands in
    std::string Key;      // empty unless a key=value line
    std::string Value;
  };
  const Line* Find(const std::string& section, const std::string& key) const;

  std::string Path;
  std::vector<Line> Lines;
  // As the file had them; a new file gets the system's own.
  std::string LineEnd = "\n";
};
