#pragma once
// Checked file access. Every failure throws InOutError naming the file and the reason.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/errors.h"

void ChDir(const std::string& dir);
std::string CurrentDir();
bool FileExists(const std::string& name);
bool DirExists(const std::string& name);
int64_t FileSize(const std::string& name);
// Names (not paths) in the current directory matching a pattern such as "*.kvm", sorted.
std::vector<std::string> FindFiles(const std::string& pattern);
std::vector<uint8_t> ReadAllBytes(const std::string& name);
// Every file the game writes is written whole beside its place ("NAME.PID.part", the running
// game's own, so two games in one folder never write one file) and only then renamed over it,
// so a full disk or a crash leaves the old file as it was.
std::string PendingName(const std::string& name);
// The pending file's target and the game that wrote it, read back from its name: false for a
// name no game writes. A name of an older build ("NAME.part") has no game (`pid` 0).
bool SplitPendingName(const std::string& pending, std::string& name, long& pid);
// The game of that number still runs on this machine.
bool ProcessRunning(long pid);
void WriteAllBytes(const std::string& name, const std::vector<uint8_t>& bytes);
// Fails when the target exists: a file the player kept is never replaced. A copy that fails
// half-way leaves no file of the target's name.
void CopyFileNoOverwrite(const std::string& from, const std::string& to);
// The same for bytes in hand.
void WriteNewFile(const std::string& name, const std::vector<uint8_t>& bytes);
void MakeDir(const std::string& name);
// link(2); a test stands in a folder without hard links (FAT, exFAT) through it.
extern int (*LinkFile)(const char* from, const char* to);
// The folder of the running program, ending in a slash (the settings live beside it).
std::string ProgramFolder();

// A file read or written byte by byte, as the replay files are.
class ByteFile {
 public:
  ByteFile() = default;
  ~ByteFile();
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  void OpenRead(const std::string& name);
  void Create(const std::string& name);  // truncates
  // Writes to PendingName(name); Commit puts the file in its place, Close without a Commit
  // removes it and leaves whatever had the name untouched.
  void CreateReplacing(const std::string& name);
  // Flushes what is written to the disk and renames the file over its target (or, not
  // `replace`, gives it the target's name only where no file has it); writing may go on into it.
  void Commit(bool replace = true);
  // Written beside its target and not yet put in its place.
  bool Uncommitted() const { return !Target.empty(); }
  // Drops what a failed write left after `position` and writes on from there.
  void RewindTo(int64_t position);
  void Close();
  bool IsOpen() const { return F != nullptr; }
  bool AtEnd();
  int64_t Position() const { return Pos; }
  // Back or forth to a byte of a file open for reading; throws past its end.
  void Seek(int64_t position);
  const std::string& Name() const { return FileName; }

  // Reads exactly n bytes or throws (a file cut short).
  void Read(uint8_t* out, size_t n);
  uint8_t ReadByte();
  // Reads up to n bytes, returns how many arrived.
  size_t ReadSome(uint8_t* out, size_t n);
  void Write(const uint8_t* data, size_t n);
  void WriteByte(uint8_t b) { Write(&b, 1); }
  void Flush();

 private:
  std::FILE* F = nullptr;
  std::string FileName;
  int64_t Pos = 0;
  bool Writing = false;
  std::string Target;  // the name a replacing write commits to; empty once committed
};
