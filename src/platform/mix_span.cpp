#include "platform/mix_span.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float Scale = 1.0f / 32768.0f;
constexpr uint64_t Half = uint64_t{1} << 31;
constexpr uint64_t FracMask = 0xFFFFFFFFu;

// Four floats in one register where the processor has them, four plain floats where not: each
// lane is an ordinary float multiply and add, so every machine gets the same sums.
typedef float Four __attribute__((vector_size(16)));

void AddFour(float* out, Four v) {
  Four o;
  std::memcpy(&o, out, sizeof o);
  o += v;
  std::memcpy(out, &o, sizeof o);
}

// Any step: the interpolation as it stands. The 1/32768 is a power of two, so folding it into
// the gains rounds exactly as scaling the sample first.
uint64_t AddAnyStep(float* out, int frames, const int16_t* data, uint64_t pos, uint64_t step, float left, float right) {
  for (int f = 0; f < frames; ++f) {
    const uint64_t i = pos >> 32;
    const float frac = static_cast<float>(pos & FracMask) * (1.0f / 4294967296.0f);
    const float s0 = data[i], s1 = data[i + 1];
    const float s = s0 + (s1 - s0) * frac;
    out[2 * f] += s * left;
    out[2 * f + 1] += s * right;
    pos += step;
  }
  return pos;
}

// A wave at half the output rate, on a whole or half sample: each sample gives one frame of
// itself and one of the mean with the next. Both are exact in floats (sums of 16-bit samples,
// halves of them), so these frames equal the interpolation's.
uint64_t AddHalfStep(float* out, int frames, const int16_t* data, uint64_t pos, float left, float right) {
  uint64_t i = pos >> 32;
  const float halfLeft = left * 0.5f, halfRight = right * 0.5f;
  int f = 0;
  if (pos & FracMask) {
    const float m = static_cast<float>(data[i] + data[i + 1]);
    out[0] += m * halfLeft;
    out[1] += m * halfRight;
    ++i, f = 1;
  }
  const Four gains = {left, right, halfLeft, halfRight};
  for (; f + 2 <= frames; f += 2, ++i) {
    const float s = data[i];
    const float m = static_cast<float>(data[i] + data[i + 1]);
    AddFour(out + 2 * f, Four{s, s, m, m} * gains);
  }
  uint64_t end = i << 32;
  if (f < frames) {
    const float s = data[i];
    out[2 * f] += s * left;
    out[2 * f + 1] += s * right;
    end += Half;
  }
  return end;
}

}  // namespace

uint64_t AddSpan(float* out, int frames, const int16_t* data, uint64_t pos, uint64_t step, float left, float right) {
  if (frames <= 0) return pos;
  left *= Scale, right *= Scale;
  if (step == Half && (pos & FracMask & ~Half) == 0) return AddHalfStep(out, frames, data, pos, left, right);
  return AddAnyStep(out, frames, data, pos, step, left, right);
}

int FramesBelow(uint64_t pos, uint64_t step, uint64_t limit, int most) {
  if (pos >= limit || most <= 0) return 0;
  const uint64_t n = (limit - pos + step - 1) / step;
  return n < static_cast<uint64_t>(most) ? static_cast<int>(n) : most;
}

// A float's magnitude orders as its bits without the sign, so four compare in one step.
bool AnyBeyond(const float* out, int count, float knee) {
  typedef uint32_t FourBits __attribute__((vector_size(16)));
  uint32_t kneeBits;
  std::memcpy(&kneeBits, &knee, sizeof kneeBits);
  FourBits beyond = {0, 0, 0, 0};
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    FourBits v;
    std::memcpy(&v, out + k, sizeof v);
    beyond |= (v & 0x7FFFFFFFu) > kneeBits;
  }
  bool any = (beyond[0] | beyond[1] | beyond[2] | beyond[3]) != 0;
  for (; k < count; ++k) any |= std::fabs(out[k]) > knee;
  return any;
}
