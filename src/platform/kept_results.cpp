/*
 * Stores computed results as files and hands them back only when build, kind, key and size all
 * match. KeepResult writes a header, the result and a checksum to a pending file, renames it into
 * place and prunes old ones; ReadKeptResult rebuilds the header it expects and compares it with
 * the file's. Both find the file through KeptResultPath. The two folder strings are shared state
 * to be set beforehand: an empty one is skipped.
 */
#include "platform/kept_results.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

std::string KeptResultsFolder;
std::string ShippedResultsFolder;

namespace {
constexpr char Magic[8] = {'F', 'F', 'K', 'E', 'P', 'T', '1', 0};

// The GNU build id note of the main program: the linker's hash of everything linked in, so a
// build that could work a result out differently has another one.
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
  auto& id = *static_cast<std::string*>(out);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const auto* at = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
    const uint8_t* end = at + ph.p_memsz;
    // Notes follow one another as header, name and description, the last two padded to four bytes:
    // with a 12-byte header, a name of 4 and an id of 20, the next note starts 36 bytes on.
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const uint8_t* name = at + sizeof note;
      const uint8_t* desc = name + ((note.n_namesz + 3) & ~3u);
      const uint8_t* next = desc + ((note.n_descsz + 3) & ~3u);
      // A note whose sizes run past the segment ends the walk before its name or id is read.
      if (next > end) break;
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 && note.n_descsz > 0) {
        id.assign(reinterpret_cast<const char*>(desc), note.n_descsz);
        return 1;
      }
      at = next;
    }
  }
  return 1;  // the first object is the program itself: the libraries' ids are not its own
}

// Low byte first whatever the machine: 258 is stored as 2, 1 and six zeros.
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Everything before the result: what it is, which build made it, from what.
std::vector<uint8_t> Header(const std::string& kind, const std::vector<uint8_t>& key, size_t bytes) {
  // The kind, build and key each go in behind their length, so different parts cannot run together
  // into the same bytes.
  std::vector<uint8_t> h(Magic, Magic + sizeof Magic);
  const std::string& build = BuildIdentity();
  PutU64(h, kind.size());
  h.insert(h.end(), kind.begin(), kind.end());
  PutU64(h, build.size());
  h.insert(h.end(), build.begin(), build.end());
  PutU64(h, key.size());
  h.insert(h.end(), key.begin(), key.end());
  PutU64(h, bytes);
  return h;
}

bool ReadExactly(int fd, void* out, size_t n) {
  auto* at = static_cast<uint8_t*>(out);
  while (n > 0) {
    const ssize_t got = ::read(fd, at, n);
    if (got <= 0) return false;
    at += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteExactly(int fd, const void* data, size_t n) {
  const auto* at = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const ssize_t put = ::write(fd, at, n);
    if (put <= 0) return false;
    at += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// The oldest results of a kind go once there are more than `keep` of them.
void Prune(const std::string& kind, int keep) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  for (fs::directory_iterator it(KeptResultsFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The six are the dash and ".kept", with at least one character between them. Pending files
    // end in ".part" and are passed over.
    if (name.size() > kind.size() + 6 && name.compare(0, kind.size() + 1, kind + "-") == 0 &&
        name.compare(name.size() - 5, 5, ".kept") == 0) {
      std::error_code tc;
      const auto t = fs::last_write_time(it->path(), tc);
      if (!tc) found.emplace_back(t, it->path());
    }
  }
  if (static_cast<int>(found.size()) <= keep) return;
  std::sort(found.begin(), found.end());
  // Sorted oldest first: with 5 found and 3 to keep, entries 0 and 1 go.
  for (size_t i = 0; i + static_cast<size_t>(keep) < found.size(); ++i) fs::remove(found[i].second, ec);
}
}  // namespace

// Worked out on the first call and kept. Empty when the program carries no build id, and then
// results are neither read nor kept.
const std::string& BuildIdentity() {
  static const std::string id = [] {
    std::string s;
    dl_iterate_phdr(FindBuildId, &s);
    return s;
  }();
  return id;
}

uint64_t KeptHash(const void* data, size_t n, uint64_t seed) {
  const auto* b = static_cast<const uint8_t*>(data);
  // The length goes into the start value, so inputs that differ only by trailing zeros begin
  // apart.
  uint64_t h = seed ^ (0x9E3779B97F4A7C15ull * (n + 1));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, b + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  // The bytes left after the whole words: of 20, two words take 0 to 15 and this loop 16 to 19.
  for (; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 33);
}

bool ReadsKeptResults() { return !KeptResultsFolder.empty() || !ShippedResultsFolder.empty(); }

std::string KeptResultPath(const std::string& folder, const std::string& kind, const std::vector<uint8_t>& key) {
  const std::string& build = BuildIdentity();
  // The build's hash seeds the key's, so another build looks for other file names. The folder is
  // joined as it stands and must end in a slash.
  const uint64_t h = KeptHash(key.data(), key.size(), KeptHash(build.data(), build.size()));
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return folder + kind + "-" + hex + ".kept";
}

std::string KeptResultPath(const std::string& kind, const std::vector<uint8_t>& key) {
  return KeptResultPath(KeptResultsFolder, kind, key);
}

namespace {
// `out` may be overwritten even when this returns false, since the checksum can be tested only
// after the result is read.
bool ReadKeptFile(const std::string& path, const std::string& kind, const std::vector<uint8_t>& key, void* out, size_t bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::vector<uint8_t> header = Header(kind, key, bytes);
  struct stat st {};
  // The size is known before a byte is read: a file of any other length is not one of ours.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) == header.size() + bytes + sizeof(uint64_t);
  std::vector<uint8_t> head(header.size());
  uint64_t stored = 0;
  ok = ok && ReadExactly(fd, head.data(), head.size()) && head == header && ReadExactly(fd, out, bytes) &&
       ReadExactly(fd, &stored, sizeof stored);
  ::close(fd);
  return ok && stored == KeptHash(out, bytes, KeptHash(head.data(), head.size()));
}
}  // namespace

bool ReadKeptResult(const std::string& kind, const std::vector<uint8_t>& key, void* out, size_t bytes) {
  if (BuildIdentity().empty()) return false;
  // The folder KeepResult writes to is tried first, the shipped one only when that gives no match.
  for (const std::string* folder : {&KeptResultsFolder, &ShippedResultsFolder})
    if (!folder->empty() && ReadKeptFile(KeptResultPath(*folder, kind, key), kind, key, out, bytes)) return true;
  return false;
}

void KeepResult(const std::string& kind, const std::vector<uint8_t>& key, const void* data, size_t bytes, int keep) {
  if (KeptResultsFolder.empty() || BuildIdentity().empty()) return;
  std::error_code ec;
  fs::create_directories(KeptResultsFolder, ec);
  const std::string path = KeptResultPath(kind, key);
  // The process number keeps two running games off one pending file, and staying in the same
  // folder keeps the rename on one file system.
  const std::string pending = path + "." + std::to_string(::getpid()) + ".part";
  // A name already there (a link laid in the way) is never written through.
  const int fd = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::vector<uint8_t> header = Header(kind, key, bytes);
  const uint64_t sum = KeptHash(data, bytes, KeptHash(header.data(), header.size()));
  // Holds the outcome instead of returning, so the close and the unlink below still happen after a
  // failed write.
  const bool ok =
      WriteExactly(fd, header.data(), header.size()) && WriteExactly(fd, data, bytes) && WriteExactly(fd, &sum, sizeof sum);
  // Renamed into place whole: a reader sees the old file or the new one, never half of one.
  if (::close(fd) == 0 && ok && ::rename(pending.c_str(), path.c_str()) == 0) return Prune(kind, keep);
  ::unlink(pending.c_str());
}
