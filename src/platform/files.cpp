/*
 * Wraps file and folder access so that failures of the main operations arrive as InOutError with
 * the file's name, while the simple queries answer false or empty instead. Files meant to appear
 * whole are written by ByteFile under a pending name beside the target: CreateReplacing opens it,
 * Write fills it, Commit gives it the real name and Close ends it. Until Commit succeeds the
 * target's old content stands, and closing or destroying the ByteFile deletes the pending file.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <algorithm>
#include <signal.h>
#include <stdio_ext.h>
#include <unistd.h>
#include <fcntl.h>

namespace fs = std::filesystem;

// Commit links through this pointer and picks its fallback from errno, so a replacement must
// return 0 or set errno as link does.
int (*LinkFile)(const char*, const char*) = ::link;

namespace {
// Reads errno, so nothing that may change it can come between the failed call and this one.
[[noreturn]] void Fail(const std::string& action, const std::string& name) {
  throw InOutError(action + " \"" + name + "\": " + std::strerror(errno));
}
}  // namespace

void ChDir(const std::string& dir) {
  if (::chdir(dir.c_str()) != 0) Fail("Cannot enter folder", dir);
}

// Gives an empty string when the folder cannot be determined.
std::string CurrentDir() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

// False for a folder, and also when the name cannot be examined.
bool FileExists(const std::string& name) {
  std::error_code ec;
  return fs::is_regular_file(name, ec);
}

bool DirExists(const std::string& name) {
  std::error_code ec;
  return fs::is_directory(name, ec);
}

int64_t FileSize(const std::string& name) {
  std::error_code ec;
  auto size = fs::file_size(name, ec);
  if (ec) throw InOutError("Cannot read the size of \"" + name + "\": " + ec.message());
  return static_cast<int64_t>(size);
}

std::vector<std::string> FindFiles(const std::string& pattern) { return FindFilesIn(".", pattern); }

// Returns bare names without the folder, sorted, matched without regard to case; subfolders are
// not searched.
std::vector<std::string> FindFilesIn(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    errno = ENOENT;
    Fail("Cannot enter folder", folder);
  }
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // An entry whose type cannot be read is skipped: the increment overwrites its error before the
    // loop tests it.
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) out.push_back(name);
  }
  if (ec) throw InOutError("Cannot list folder \"" + (folder == "." ? CurrentDir() : folder) + "\": " + ec.message());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<uint8_t> ReadAllBytes(const std::string& name) {
  ByteFile f;
  f.OpenRead(name);
  std::vector<uint8_t> bytes;
  // Grown once: the sound file holds the music, megabytes read at every start.
  std::error_code ec;
  // The size only reserves memory. The loop reads until nothing comes, so a wrong or unavailable
  // size does not cut the result short.
  const auto size = fs::file_size(name, ec);
  if (!ec) bytes.reserve(static_cast<size_t>(size));
  uint8_t buf[65536];
  for (;;) {
    size_t n = f.ReadSome(buf, sizeof buf);
    if (n == 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
  }
  f.Close();
  return bytes;
}

// For process 1234, "save.dat" becomes "save.dat.1234.part". Staying in the target's folder lets
// Commit rename or link it, and the pid keeps two processes from sharing one pending file.
std::string PendingName(const std::string& name) { return name + "." + std::to_string(::getpid()) + ".part"; }

// Undoes PendingName: "save.dat.1234.part" gives "save.dat" and 1234, while "save.dat.part" gives
// "save.dat" and pid 0. At most nine digits count as a pid, which keeps stol in range. False when
// the suffix or the name is missing.
bool SplitPendingName(const std::string& pending, std::string& name, long& pid) {
  const std::string part = ".part";
  if (pending.size() <= part.size() || pending.compare(pending.size() - part.size(), part.size(), part) != 0) return false;
  const std::string stem = pending.substr(0, pending.size() - part.size());
  const size_t dot = stem.rfind('.');
  pid = 0;
  if (dot != std::string::npos && dot + 1 < stem.size() && stem.find_first_not_of("0123456789", dot + 1) == std::string::npos &&
      stem.size() - dot <= 10) {
    pid = std::stol(stem.substr(dot + 1));
    name = stem.substr(0, dot);
  } else {
    name = stem;
  }
  return !name.empty();
}

// Signal 0 only tests for existence, and EPERM means the process exists but belongs to someone
// else. Zero and negative values would address process groups, so they are refused.
bool ProcessRunning(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// If any step throws, the destructor removes the pending file and the old one stays as it was.
void WriteAllBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  ByteFile f;
  f.CreateReplacing(name);
  if (!bytes.empty()) f.Write(bytes.data(), bytes.size());
  f.Commit();
  f.Close();
}

void CopyFileNoOverwrite(const std::string& from, const std::string& to) {
  if (fs::exists(to)) throw InOutError("Cannot copy to \"" + to + "\": the file already exists");
  WriteNewFile(to, ReadAllBytes(from));
}

void WriteNewFile(const std::string& to, const std::vector<uint8_t>& bytes) {
  // An early answer before any writing; a file that appears later is caught by Commit(false).
  if (fs::exists(to)) throw InOutError("Cannot write \"" + to + "\": the file already exists");
  ByteFile f;
  f.CreateReplacing(to);
  if (!bytes.empty()) f.Write(bytes.data(), bytes.size());
  f.Commit(false);
  f.Close();
}

void MakeDir(const std::string& name) {
  std::error_code ec;
  fs::create_directories(name, ec);
  if (ec) throw InOutError("Cannot create folder \"" + name + "\": " + ec.message());
}

// Errors are dropped here, so a writer that must know its data arrived calls Close itself. A
// Target still set means Commit did not finish, and the pending file goes.
ByteFile::~ByteFile() {
  if (F) std::fclose(F);
  if (!Target.empty()) {
    std::error_code ec;
    fs::remove(PendingName(Target), ec);
  }
}

void ByteFile::OpenRead(const std::string& name) {
  Close();
  F = std::fopen(name.c_str(), "rb");
  if (!F) Fail("Cannot open", name);
  FileName = name;
  Pos = 0;
  Writing = false;
}

void ByteFile::Seek(int64_t position) {
  if (!F || Writing || position < 0 || std::fseek(F, static_cast<long>(position), SEEK_SET) != 0)
    Fail("Cannot seek in", FileName);
  Pos = position;
}

void ByteFile::Create(const std::string& name) {
  Close();
  F = std::fopen(name.c_str(), "wb");
  if (!F) Fail("Cannot create", name);
  FileName = name;
  Pos = 0;
  Writing = true;
}

void ByteFile::CreateReplacing(const std::string& name) {
  Create(PendingName(name));
  // Set after Create, whose Close clears Target; if Create throws, there is nothing to discard.
  Target = name;
}

// Leaves the file open under its new name. On failure Target stays set, so Close or the destructor
// discards the pending file.
void ByteFile::Commit(bool replace) {
  if (!F || Target.empty()) throw InOutError("No file waits to be written in place of \"" + Target + "\"");
  Flush();
  // The bytes must reach the disk before the name points to them, or a crash could leave the
  // target incomplete.
  if (::fsync(::fileno(F)) != 0) Fail("Cannot write", FileName);
  if (replace) {
    if (std::rename(FileName.c_str(), Target.c_str()) != 0) Fail("Cannot put the new file in place of", Target);
  } else {
    // A link fails where the name is taken, so a file made meanwhile is not replaced either.
    if (LinkFile(FileName.c_str(), Target.c_str()) == 0) {
      ::unlink(FileName.c_str());
    } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EXDEV || errno == EMLINK) {
      // A folder without hard links (FAT, exFAT): the name is taken first, empty and ours alone,
      // then the whole file is renamed over that empty one.
      const int reserved = ::open(Target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (reserved < 0) Fail("Cannot write", Target);
      ::close(reserved);
      if (std::rename(FileName.c_str(), Target.c_str()) != 0) {
        // unlink may change errno, and the message should tell why the rename failed.
        const int error = errno;
        ::unlink(Target.c_str());
        errno = error;
        Fail("Cannot write", Target);
      }
    } else {
      Fail("Cannot write", Target);
    }
  }
  FileName = Target;
  Target.clear();
}

// Without a successful Commit this discards the pending file silently. OpenRead and Create call it
// first, so reusing the object drops an uncommitted file too.
void ByteFile::Close() {
  const std::string discard = Target.empty() ? "" : FileName;
  Target.clear();
  if (!F) return;
  std::FILE* f = F;
  // Cleared before fclose, so a throw below leaves the object closed and the destructor does not
  // close it twice.
  F = nullptr;
  const bool closed = std::fclose(f) == 0;
  if (!discard.empty()) {
    std::error_code ec;
    fs::remove(discard, ec);
    return;
  }
  if (!closed && Writing) Fail("Cannot finish writing", FileName);
}

// Cuts a file being written back to position, so writing can go on from there after a failed
// write.
void ByteFile::RewindTo(int64_t position) {
  if (!F || !Writing) throw InOutError("File not open");
  // What a failed write left in the buffer would follow the rewind to the disk.
  __fpurge(F);
  std::clearerr(F);
  if (std::fseek(F, static_cast<long>(position), SEEK_SET) != 0 || ::ftruncate(::fileno(F), position) != 0)
    Fail("Cannot write", FileName);
  Pos = position;
}

// Peeks one byte and puts it back, leaving Pos alone. No open file and a read error both count as
// the end.
bool ByteFile::AtEnd() {
  if (!F) return true;
  int c = std::fgetc(F);
  if (c == EOF) return true;
  std::ungetc(c, F);
  return false;
}

void ByteFile::Read(uint8_t* out, size_t n) {
  if (ReadSome(out, n) != n) throw InOutError("Read beyond end of file \"" + FileName + "\"");
}

uint8_t ByteFile::ReadByte() {
  uint8_t b;
  Read(&b, 1);
  return b;
}

// A count below n means the end of the file, and 0 that nothing was left; a read error throws
// instead.
size_t ByteFile::ReadSome(uint8_t* out, size_t n) {
  if (!F) throw InOutError("File not open");
  size_t got = std::fread(out, 1, n, F);
  if (got < n && std::ferror(F)) Fail("Cannot read", FileName);
  Pos += static_cast<int64_t>(got);
  return got;
}

// Pos moves only when all n bytes were taken. They may still sit in the stream's buffer, so a full
// disk can show up as late as Flush or Close.
void ByteFile::Write(const uint8_t* data, size_t n) {
  if (!F) throw InOutError("File not open");
  if (std::fwrite(data, 1, n, F) != n) Fail("Cannot write", FileName);
  Pos += static_cast<int64_t>(n);
}

void ByteFile::Flush() {
  if (F && std::fflush(F) != 0) Fail("Cannot write", FileName);
}

std::string MakeTempFolder(const std::string& prefix) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string name = (base / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the chosen letters over the X's in name itself, which is then returned.
  if (!::mkdtemp(name.data())) Fail("Cannot make a temporary folder", name);
  return name;
}

// The result can be put straight before a file name: "/opt/game/bin" gives "/opt/game/", and a
// program in the root gives "/". Falls back to the current folder when the link cannot be read.
std::string ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string dir = exe.parent_path().string();
  return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}
