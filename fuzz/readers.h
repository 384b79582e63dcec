#pragma once
// Every reader of outside bytes, each with the check a fuzzed input must pass: a damaged input
// is refused with the game's own error, and what a reader takes in its writer gives back as it
// was. A fault aborts (under the sanitizers, with its report). The fuzz targets in this folder
// and the normal tests (the kept inputs in fuzz/regressions/) run the same checks.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Either .kvm layout; what parses writes and parses back the same, and loads as a match's map.
void MapBytes(const uint8_t* data, size_t size);
// The map text the map sources are written in; what compiles prints and compiles the same.
void MapText(const uint8_t* data, size_t size);
// A replay file taken apart, then played for a few hundred ticks. Needs a game ready to tick
// in the current folder, with a folder "replays" (ReadyGameForReplays).
void ReplayFile(const uint8_t* data, size_t size);
// kvsetup.ini: the settings read, written and read back are the same.
void Settings(const uint8_t* data, size_t size);
// The sound file kvols.snd and the WAV files the sound pack is built from.
void SoundFile(const uint8_t* data, size_t size);
void WavFile(const uint8_t* data, size_t size);
// What another machine sends. The first byte picks the message's reader (see kNetworkReaders
// in readers.cpp: a new message joins that table), the rest is the message.
void NetworkMessage(const uint8_t* data, size_t size);

// A kept result (platform/kept_results.h): a good file, cut or changed by the input, is taken
// back whole when untouched and read without a fault otherwise.
void KeptFile(const uint8_t* data, size_t size);

// A headless game in a scratch folder of its own, for ReplayFile outside the tests.
void ReadyGameForReplays();

// The readers by the names of their fuzz targets and of their folders of kept inputs.
struct Reader {
  const char* Name;
  void (*Check)(const uint8_t* data, size_t size);
};
extern const Reader Readers[];
extern const size_t ReaderCount;
const Reader* FindReader(const char* name);

}  // namespace fuzz
