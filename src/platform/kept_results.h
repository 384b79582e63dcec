#pragma once
// Results the game can always work out again but that take long to (the arena's texture, the
// platform graph, the pictures drawn in code), kept between runs in the cache folder. A kept
// result is only ever a shortcut: one of another build, another key, cut short or damaged is
// not taken, and a cache folder that is missing or cannot be written just means working it out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The folder kept results live in, ending in a slash; empty: nothing is kept.
extern std::string KeptResultsFolder;
// The results the game ships beside its maps for its own maps, worked out when it was built:
// read-only, read when the cache folder has none that can be trusted, under the same checks.
// Empty: none shipped.
extern std::string ShippedResultsFolder;
// Results are read from somewhere, so their keys are worth making.
bool ReadsKeptResults();

// What tells this build from another: the program's build id, empty when it has none (nothing
// is kept then, since a result of another build could differ).
const std::string& BuildIdentity();

// A 64-bit hash of bytes, for keys and checksums (not for simulated state).
uint64_t KeptHash(const void* data, size_t n, uint64_t seed = 0);

// Fills `out` (exactly its size) with the result `kind` kept for `key` by this build, the cache
// folder's first, else the shipped one; false, and `out` unspecified, when there is none that
// can be trusted.
bool ReadKeptResult(const std::string& kind, const std::vector<uint8_t>& key, void* out, size_t bytes);
// Keeps a result for the next run; a failure to write is no error. At most `keep` results of one
// kind stay: the oldest go.
void KeepResult(const std::string& kind, const std::vector<uint8_t>& key, const void* data, size_t bytes, int keep = 32);

// The file a result of that kind and key is kept in (for tests that damage it), in `folder`.
std::string KeptResultPath(const std::string& kind, const std::vector<uint8_t>& key);
std::string KeptResultPath(const std::string& folder, const std::string& kind, const std::vector<uint8_t>& key);
