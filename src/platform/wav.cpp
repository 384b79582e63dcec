/*
 * Reads 16-bit PCM WAVE files into mono samples, and writes mono or stereo ones. ReadWav first
 * walks the chunks to collect the format and find the samples, checks them once the walk is over,
 * then averages the channels. Both writers take their header from WavHeader and append samples in
 * the same little-endian form. Content that cannot be read throws InOutError with the path in its
 * text.
 */
#include "platform/wav.h"

#include <cstring>

#include "platform/errors.h"
#include "platform/files.h"

namespace {

// Checks no bounds: the caller makes sure that at + width lies within b. A width of 4 is the most
// that fits the result.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

void Put(std::vector<uint8_t>& out, uint32_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

Wave ReadWav(const std::string& path, const std::string& soundName) {
  std::vector<uint8_t> b = ReadAllBytes(path);
  // Throws every time, so the code after a check can rely on what was checked.
  auto fail = [&](const std::string& why) -> void { throw InOutError("\"" + path + "\": " + why); };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    fail("not a RIFF WAVE file");
  int channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  // Fewer than 8 bytes at the end cannot hold a chunk header and are ignored.
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size = Le(b, at + 4, 4);
    size_t body = at + 8;
    // Comparing with what is left avoids a sum that could wrap on a huge size.
    if (size > b.size() - body) fail("a chunk runs past the end of the file");
    if (std::memcmp(&b[at], "fmt ", 4) == 0) {
      // The fields read below end at byte 16 of the chunk.
      if (size < 16) fail("the format chunk is too short");
      uint32_t format = Le(b, body, 2);
      // WAVE_FORMAT_EXTENSIBLE carries PCM too; its sub-format is checked by the sample size.
      if (format != 1 && format != 0xFFFE) fail("only PCM samples are read");
      channels = static_cast<int>(Le(b, body + 2, 2));
      rate = Le(b, body + 4, 4);
      bits = static_cast<int>(Le(b, body + 14, 2));
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      // Points into b, which is not changed afterwards. Of several data chunks the last one
      // counts.
      data = &b[body];
      dataSize = size;
    }
    // A chunk of 5 bytes moves on by 6; chunks of other kinds are skipped here too.
    at = body + size + (size & 1);  // chunks are padded to even lengths
  }
  if (channels == 0) fail("no format chunk");
  if (!data) fail("no data chunk");
  if (bits != 16) fail(std::to_string(bits) + "-bit samples; 16-bit PCM is read");
  if (channels != 1 && channels != 2) fail(std::to_string(channels) + " channels; mono or stereo is read");
  if (rate < MinSampleRate || rate > MaxSampleRate)
    fail("a sample rate of " + std::to_string(rate) + " Hz; " + std::to_string(MinSampleRate) + " to " +
         std::to_string(MaxSampleRate) + " Hz is read");
  Wave w;
  w.Name = soundName;
  w.SampleRate = static_cast<int>(rate);
  // Whole frames only: 10 bytes of stereo give 2 frames and the last 2 bytes are dropped.
  size_t frames = dataSize / (2 * static_cast<size_t>(channels));
  w.Samples.resize(frames);
  for (size_t f = 0; f < frames; ++f) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) {
      size_t at = (f * channels + c) * 2;
      // The cast through int16_t restores the sign: bytes FF FF become -1, not 65535.
      sum += static_cast<int16_t>(static_cast<uint16_t>(data[at] | (data[at + 1] << 8)));
    }
    // Two 16-bit samples cannot overflow the int sum. Division rounds toward zero, so -3 over two
    // channels gives -1.
    w.Samples[f] = static_cast<int16_t>(sum / channels);
  }
  return w;
}

namespace {
std::vector<uint8_t> WavHeader(int channels, int rate, uint32_t dataSize) {
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: the 44 header bytes less 8.
  Put(out, 36 + dataSize, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, static_cast<uint32_t>(channels), 2);
  Put(out, static_cast<uint32_t>(rate), 4);
  // Bytes per second: 44100 Hz in stereo gives 176400.
  Put(out, static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint32_t>(rate)) * static_cast<uint32_t>(channels) * 2), 4);
  Put(out, static_cast<uint32_t>(channels * 2), 2);
  Put(out, 16, 2);
  PutTag(out, "data");
  Put(out, dataSize, 4);
  return out;
}
}  // namespace

void WriteWav(const std::string& path, const Wave& wave) {
  std::vector<uint8_t> out = WavHeader(1, wave.SampleRate, static_cast<uint32_t>(wave.Samples.size() * 2));
  for (int16_t s : wave.Samples) Put(out, static_cast<uint16_t>(s), 2);
  WriteAllBytes(path, out);
}

void WriteStereoWav(const std::string& path, int rate, const std::vector<float>& interleaved) {
  // The vector's size counts single samples of both channels, not frames, so two bytes each is the
  // full data size.
  std::vector<uint8_t> out = WavHeader(2, rate, static_cast<uint32_t>(interleaved.size() * 2));
  for (float f : interleaved) {
    // Clamped first because a value beyond the range would not fit 16 bits: 1.5 is written as
    // 32767, and -1 as -32767.
    float c = f < -1.0f ? -1.0f : f > 1.0f ? 1.0f : f;
    Put(out, static_cast<uint16_t>(static_cast<int16_t>(c * 32767.0f)), 2);
  }
  WriteAllBytes(path, out);
}
