/*
 * Keeps the sound interface linkable in silence: loading leaves an empty wave list, opening the
 * device reports success, and playing does nothing.
 */
#include "platform/sound.h"
#include "platform/errors.h"
#include "platform/files.h"
// Placeholder until the mixer lands.
std::vector<Wave> ReadSoundFile(const std::string& path) { ReadAllBytes(path); return {}; }
std::vector<Wave> ParseSoundFile(const std::vector<uint8_t>&, const std::string&) { return {}; }
std::vector<uint8_t> SerializeSoundFile(const std::vector<Wave>&) { return {}; }
void VoiceGains(int, int, float& l, float& r) { l = r = 1; }
void WaveList::LoadFromFile(const std::string& path) { Waves = ReadSoundFile(path); }
// Count and Item then see these waves, though IndexOf still answers -1 for their names.
void WaveList::Assign(std::vector<Wave> w) { Waves = std::move(w); }
int WaveList::IndexOf(std::string_view) const { return -1; }
void WaveList::Play(std::string_view, int, int) {}
void WaveList::Play(int, int, int) {}
bool AudioOpen(bool) { return true; }
void AudioClose() {}
// The buffer keeps the size and contents the caller gave it.
void AudioRenderHeadless(int, std::vector<float>*) {}
