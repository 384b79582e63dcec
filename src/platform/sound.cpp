/*
 * Turns a checksummed binary file into named 16-bit waves and back, and starts those waves on the
 * mixer at the player's volume settings. Loading runs from the file's bytes through a
 * bounds-checked reader into a vector of waves, which a wave list takes over only once the whole
 * file has passed. Playing looks a name up in the list, multiplies the volume settings into left
 * and right gains, and hands the mixer the wave with the list as its owner. That owner mark lets a
 * list stop its sounds before its waves go away. The volume settings are shared by all lists.
 */
#include "platform/sound.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <strings.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/mixer.h"

namespace {

constexpr uint8_t Magic[4] = {'F', 'F', 'S', 'N'};
constexpr uint16_t Version = 1;
constexpr uint32_t MaxSounds = 1024;
constexpr uint32_t MinRate = MinSampleRate, MaxRate = MaxSampleRate;
constexpr uint32_t MaxSamples = 1u << 24;  // minutes of sound; more is a damaged count

// Eight bytes a step (slicing by eight): the music makes the file megabytes long, and the check
// runs at every start.
uint32_t Crc32(const uint8_t* data, size_t n) {
  // Built once, on first use. t[0] is the usual table for one byte; t[k][b] is the effect of byte
  // b followed by k zero bytes, so eight lookups can be combined with XOR.
  static const auto table = [] {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    // Each entry extends the one from table k - 1 by one more zero byte, so t[0] must be complete
    // first.
    for (uint32_t i = 0; i < 256; ++i)
      for (size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // The running checksum is folded into the first four bytes only. The first of the eight bytes
    // has seven more after it and so uses table 7, the last uses table 0. Building the word by
    // shifts gives the same result on any byte order.
    const uint32_t lo = c ^ (static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
                             static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 3]) << 24);
    c = table[7][lo & 0xFF] ^ table[6][(lo >> 8) & 0xFF] ^ table[5][(lo >> 16) & 0xFF] ^ table[4][lo >> 24] ^
        table[3][data[i + 4]] ^ table[2][data[i + 5]] ^ table[1][data[i + 6]] ^ table[0][data[i + 7]];
  }
  // The zero to seven bytes left over go one at a time: 20 bytes take two steps of eight and four
  // here.
  for (; i < n; ++i) c = table[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Reads little-endian fields; every read is checked against the end of the buffer.
class Reader {
 public:
  // Keeps references to the bytes and the file name, so both must outlive the reader.
  Reader(const std::vector<uint8_t>& bytes, size_t end, const std::string& file) : Bytes(bytes), End(end), File(file) {}

  [[noreturn]] void Fail(const std::string& why) const { throw InOutError("Sound file \"" + File + "\" is damaged: " + why); }
  void Need(size_t n, const char* what) const {
    // Pos never passes End, so the subtraction cannot wrap, while Pos + n could for a huge n.
    if (End - Pos < n) Fail(std::string("cut short in ") + what);
  }
  uint32_t U(int width, const char* what) {
    Need(static_cast<size_t>(width), what);
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(Bytes[Pos + i]) << (8 * i);
    Pos += static_cast<size_t>(width);
    return v;
  }
  const uint8_t* Take(size_t n, const char* what) {
    Need(n, what);
    const uint8_t* p = Bytes.data() + Pos;
    Pos += n;
    return p;
  }
  size_t Position() const { return Pos; }

 private:
  const std::vector<uint8_t>& Bytes;
  size_t End;
  size_t Pos = 0;
  const std::string& File;
};

bool ValidNameChar(uint8_t c) { return c > ' ' && c < 0x7F; }

// Lowest byte first, the order U reads: 0x0102 with width 2 becomes 02 01.
void Put(std::vector<uint8_t>& out, uint32_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<Wave> ParseSoundFile(const std::vector<uint8_t>& bytes, const std::string& nameForErrors) {
  if (bytes.size() < 4 || !std::equal(Magic, Magic + 4, bytes.begin()))
    throw InOutError("\"" + nameForErrors + "\" is not a sound file (no FFSN mark)");
  // The checksum is the last four bytes; fields are read only up to it.
  Reader in(bytes, bytes.size() < 8 ? 0 : bytes.size() - 4, nameForErrors);
  // A mark and a checksum alone take eight bytes; from here on the size minus four is at least
  // four.
  if (bytes.size() < 8) in.Fail("cut short in the header");
  in.Take(4, "the header");
  uint32_t version = in.U(2, "the header");
  if (version != Version)
    throw InOutError("Sound file \"" + nameForErrors + "\" has version " + std::to_string(version) +
                     ", this game reads version " + std::to_string(Version));
  uint32_t count = in.U(2, "the header");
  // Checked before the reserve, so a damaged count does not ask for memory.
  if (count > MaxSounds) in.Fail("it claims " + std::to_string(count) + " sounds");

  std::vector<Wave> waves;
  waves.reserve(count);
  for (uint32_t n = 0; n < count; ++n) {
    std::string where = "sound " + std::to_string(n + 1);
    uint32_t len = in.U(1, where.c_str());
    if (len == 0) in.Fail(where + " has an empty name");
    const uint8_t* name = in.Take(len, where.c_str());
    Wave w;
    w.Name.assign(reinterpret_cast<const char*>(name), len);
    for (uint8_t c : w.Name)
      if (!ValidNameChar(c)) in.Fail(where + " has a name with unprintable characters");
    where = "sound \"" + w.Name + "\"";
    // IndexOf ignores case and returns the first match, so a second sound of the same name could
    // never be reached by it.
    for (const Wave& other : waves)
      if (strcasecmp(other.Name.c_str(), w.Name.c_str()) == 0) in.Fail(where + " appears twice");
    uint32_t rate = in.U(4, where.c_str());
    if (rate < MinRate || rate > MaxRate) in.Fail(where + " has a sample rate of " + std::to_string(rate));
    w.SampleRate = static_cast<int>(rate);
    uint32_t samples = in.U(4, where.c_str());
    if (samples > MaxSamples) in.Fail(where + " claims " + std::to_string(samples) + " samples");
    // Take comes before the resize: a count larger than the file fails before memory is set aside
    // for it.
    const uint8_t* pcm = in.Take(static_cast<size_t>(samples) * 2, where.c_str());
    w.Samples.resize(samples);
    if constexpr (std::endian::native == std::endian::little) {
      if (samples > 0) std::memcpy(w.Samples.data(), pcm, static_cast<size_t>(samples) * 2);
    } else {
      for (uint32_t i = 0; i < samples; ++i)
        w.Samples[i] = static_cast<int16_t>(static_cast<uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8)));
    }
    waves.push_back(std::move(w));
  }
  size_t body = bytes.size() - 4;
  // The reader stops at body at the latest, so the difference cannot go below zero.
  if (in.Position() != body) in.Fail(std::to_string(body - in.Position()) + " stray bytes after the last sound");
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(bytes[body + i]) << (8 * i);
  // Compared last, so structural damage is reported by its place; a changed sample value shows up
  // only here.
  if (stored != Crc32(bytes.data(), body)) in.Fail("the checksum does not match");
  return waves;
}

std::vector<uint8_t> SerializeSoundFile(const std::vector<Wave>& waves) {
  auto refuse = [](const std::string& why) { throw InOutError("Cannot write the sound file: " + why); };
  if (waves.size() > MaxSounds) refuse("more than " + std::to_string(MaxSounds) + " sounds");
  std::vector<uint8_t> out(Magic, Magic + 4);
  Put(out, Version, 2);
  Put(out, static_cast<uint32_t>(waves.size()), 2);
  for (const Wave& w : waves) {
    // The length is stored in one byte, hence 255.
    if (w.Name.empty() || w.Name.size() > 255) refuse("a sound name must have 1 to 255 characters");
    for (uint8_t c : w.Name)
      if (!ValidNameChar(c)) refuse("the name \"" + w.Name + "\" has unprintable characters");
    if (w.SampleRate < static_cast<int>(MinRate) || w.SampleRate > static_cast<int>(MaxRate))
      refuse("\"" + w.Name + "\" has a sample rate of " + std::to_string(w.SampleRate));
    if (w.Samples.size() > MaxSamples) refuse("\"" + w.Name + "\" is too long");
    out.push_back(static_cast<uint8_t>(w.Name.size()));
    out.insert(out.end(), w.Name.begin(), w.Name.end());
    Put(out, static_cast<uint32_t>(w.SampleRate), 4);
    Put(out, static_cast<uint32_t>(w.Samples.size()), 4);
    for (int16_t s : w.Samples) Put(out, static_cast<uint16_t>(s), 2);
  }
  // The checksum is computed before Put appends it, so it covers everything from the mark to the
  // last sample.
  Put(out, Crc32(out.data(), out.size()), 4);
  return out;
}

std::vector<Wave> ReadSoundFile(const std::string& path) { return ParseSoundFile(ReadAllBytes(path), path); }

WaveList::~WaveList() { MixerStopOwner(this); }

// The file is read and checked first; if that throws, the old waves stay and keep playing.
void WaveList::LoadFromFile(const std::string& path) { Assign(ReadSoundFile(path)); }

// Voices are stopped before the move, which releases the old waves they were started from.
void WaveList::Assign(std::vector<Wave> waves) {
  MixerStopOwner(this);
  Waves = std::move(waves);
}

// Ignores case; -1 when nothing matches. Lengths are compared first because a string_view need not
// end in a zero.
int WaveList::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < Waves.size(); ++i) {
    const std::string& n = Waves[i].Name;
    if (n.size() == name.size() && strncasecmp(n.data(), name.data(), n.size()) == 0) return static_cast<int>(i);
  }
  return -1;
}

namespace {
float MasterGain = 1.0f, EffectsGain = 1.0f, MusicShare = 1.0f;

void ApplyMusicGain() { MixerMusicGain(MasterGain * MusicShare * MusicHeadroom); }

// The gain is fixed when the sound starts: SetVolumes passes a new one on for the music only. At
// zero no voice is started.
void Start(const Wave& wave, const void* owner, int volume, int pan, float gain) {
  if (gain <= 0.0f) return;
  float left, right;
  VoiceGains(volume, pan, left, right);
  MixerStart(wave, owner, left * gain, right * gain);
}
}  // namespace

void SetVolumes(int masterPercent, int effectsPercent) {
  MasterGain = static_cast<float>(std::clamp(masterPercent, 0, 100)) / 100.0f;
  EffectsGain = static_cast<float>(std::clamp(effectsPercent, 0, 100)) / 100.0f;
  ApplyMusicGain();
}

void SetMusicVolume(int percent) {
  MusicShare = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  ApplyMusicGain();
}

void WaveList::Play(std::string_view name, int volume, int pan) { Play(IndexOf(name), volume, pan); }

void WaveList::Play(int index, int volume, int pan) {
  if (index < 0 || index >= Count()) return;
  Start(Waves[static_cast<size_t>(index)], this, volume, pan, MasterGain);
}

// Scaled by both settings: master 80 and effects 50 give 0.8 * 0.5 = 0.4, where Play would use
// 0.8.
void WaveList::PlayEffect(std::string_view name, int volume, int pan) {
  const int index = IndexOf(name);
  if (index < 0) return;
  Start(Waves[static_cast<size_t>(index)], this, volume, pan, MasterGain * EffectsGain);
}

void WaveList::PlayMusic(std::string_view name) {
  const int index = IndexOf(name);
  // An unknown name still reaches the mixer, as a null wave, unlike in Play and PlayEffect, which
  // return without calling it.
  MixerMusic(index < 0 ? nullptr : &Waves[static_cast<size_t>(index)], this);
}
