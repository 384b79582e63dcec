#pragma once
// The sound library and our own mixer. Sounds are found by name and played from their start
// with a volume and a pan in hundredths of a decibel; several mix at once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Wave {
  std::string Name;
  int SampleRate = 22050;
  std::vector<int16_t> Samples;  // mono
};

// The sample rates a sound may have, in the sound file and in the WAV files it is packed from.
inline constexpr uint32_t MinSampleRate = 1000, MaxSampleRate = 192000;

// The sound file "kvols.snd": read whole; a damaged file throws InOutError naming it.
std::vector<Wave> ReadSoundFile(const std::string& path);
std::vector<Wave> ParseSoundFile(const std::vector<uint8_t>& bytes, const std::string& nameForErrors);
std::vector<uint8_t> SerializeSoundFile(const std::vector<Wave>& waves);

// Channel gains of a voice: left 10^((volume + min(0, -pan)) / 2000), right likewise with +pan.
void VoiceGains(int volume, int pan, float& left, float& right);

class WaveList {
 public:
  WaveList() = default;
  WaveList(const WaveList&) = delete;
  WaveList& operator=(const WaveList&) = delete;
  ~WaveList();  // silences its voices: they read its samples
  void LoadFromFile(const std::string& path);
  void Assign(std::vector<Wave> waves);
  int Count() const { return static_cast<int>(Waves.size()); }
  const Wave& Item(int i) const { return Waves[static_cast<size_t>(i)]; }
  int IndexOf(std::string_view name) const;  // case-insensitive; -1 when absent
  // Starts the sound from its beginning without waiting; an unknown name plays nothing.
  void Play(std::string_view name, int volume, int pan);
  void Play(int index, int volume, int pan);
  // A sound of the match: the effects volume applies on top of the master volume.
  void PlayEffect(std::string_view name, int volume, int pan);
  // Loops the sound of that name on the music channel, fading over from what played there;
  // an empty or unknown name fades the music out. Asking again for the playing track keeps it.
  void PlayMusic(std::string_view name);

 private:
  std::vector<Wave> Waves;
};

// The player's volumes in percent (0..100): every sound started afterwards plays at
// master% (and effects% for the match's sounds) of its amplitude; 0 starts none.
void SetVolumes(int masterPercent, int effectsPercent);
// The music's share in percent (0..100) of the master volume; it changes the playing track too.
void SetMusicVolume(int percent);
// Music at full volume sits this far under the effects, so the shots stay on top.
inline constexpr float MusicHeadroom = 0.3f;

inline constexpr int MixRate = 44100;  // device frames per second; waves are resampled to it
inline constexpr int MixVoices = 32;   // sounds at once; a new one steals the oldest

// The output device. Headless, the mixer writes into memory that tests can read.
// Without a sound card AudioOpen(false) returns false and every Play is silent.
bool AudioOpen(bool headless);
void AudioClose();
// Headless only: mixes the next `frames` stereo frames (44100 Hz) of every playing voice into
// `out`, resized to 2 * frames floats, left and right interleaved.
void AudioRenderHeadless(int frames, std::vector<float>* out);
int AudioVoicesPlaying();
