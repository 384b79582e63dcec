/*
 * Hashes a byte range held in memory in one call and returns the digest by value. Both hashes
 * follow one path: the message is copied and padded to whole 64-byte blocks, the blocks are mixed
 * in order into a few 32-bit words, and the words are unpacked into bytes. They differ in byte
 * order, SHA-1 putting the high byte first and MD5 the low byte. The HMAC is two SHA-1 passes over
 * a padded key, while base64 stands apart.
 */
#include "platform/digests.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// n must lie in 1 to 31: at 0 the right shift would be by 32, which is undefined for a 32-bit
// value.
uint32_t Rol(uint32_t v, int n) { return v << n | v >> (32 - n); }

// The message padded to whole 64-byte blocks: a one bit, zeros, the length in bits.
std::vector<uint8_t> Padded(const uint8_t* bytes, size_t size, bool bigEndian) {
  std::vector<uint8_t> m(bytes, bytes + size);
  // The length takes the last 8 bytes, so the zeros stop at 56. A 3-byte message fills one block
  // (3 + 1 + 52 + 8 = 64); a 56-byte one needs two (56 + 1 + 63 + 8 = 128).
  m.push_back(0x80);
  while (m.size() % 64 != 56) m.push_back(0);
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  for (int i = 0; i < 8; ++i) m.push_back(static_cast<uint8_t>(bits >> (bigEndian ? 56 - 8 * i : 8 * i)));
  return m;
}

}  // namespace

Sha1Digest Sha1(const uint8_t* bytes, size_t size) {
  uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const std::vector<uint8_t> m = Padded(bytes, size, true);
  for (size_t at = 0; at < m.size(); at += 64) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
      w[i] = static_cast<uint32_t>(m[at + 4 * i]) << 24 | m[at + 4 * i + 1] << 16 | m[at + 4 * i + 2] << 8 | m[at + 4 * i + 3];
    for (int i = 16; i < 80; ++i) w[i] = Rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
      uint32_t f, k;
      if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
      else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
      else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
      else f = b ^ c ^ d, k = 0xCA62C1D6;
      const uint32_t t = Rol(a, 5) + f + e + k + w[i];
      // Shifted from e upwards, so each register is read before it is overwritten.
      e = d, d = c, c = Rol(b, 30), b = a, a = t;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
  }
  Sha1Digest out;
  // Byte 5, for example, is h[1] >> 16.
  for (int i = 0; i < 20; ++i) out[i] = static_cast<uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return out;
}

// The key is made exactly one block long: over 64 bytes it is replaced by its hash, under 64 it is
// filled up with zeros. An empty key or message is never passed to memcpy, so its pointer may be
// null.
Sha1Digest HmacSha1(const uint8_t* key, size_t keySize, const uint8_t* bytes, size_t size) {
  uint8_t block[64] = {};
  if (keySize > 64) {
    const Sha1Digest k = Sha1(key, keySize);
    std::memcpy(block, k.data(), k.size());
  } else if (keySize) {
    std::memcpy(block, key, keySize);
  }
  std::vector<uint8_t> inner(64 + size), outer(64 + 20);
  for (int i = 0; i < 64; ++i) inner[i] = block[i] ^ 0x36, outer[i] = block[i] ^ 0x5c;
  if (size) std::memcpy(inner.data() + 64, bytes, size);
  const Sha1Digest in = Sha1(inner.data(), inner.size());
  std::memcpy(outer.data() + 64, in.data(), in.size());
  return Sha1(outer.data(), outer.size());
}

Md5Digest Md5(const uint8_t* bytes, size_t size) {
  static const int shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                                14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  static const auto table = [] {
    std::array<uint32_t, 64> k{};
    // Entry i is the whole part of |sin(i + 1)| * 2^32, with the angle in radians.
    for (int i = 0; i < 64; ++i) k[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    return k;
  }();
  uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const std::vector<uint8_t> m = Padded(bytes, size, false);
  for (size_t at = 0; at < m.size(); at += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i)
      w[i] = m[at + 4 * i] | m[at + 4 * i + 1] << 8 | m[at + 4 * i + 2] << 16 | static_cast<uint32_t>(m[at + 4 * i + 3]) << 24;
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
      uint32_t f;
      int g;
      if (i < 16) f = (b & c) | (~b & d), g = i;
      else if (i < 32) f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
      else if (i < 48) f = b ^ c ^ d, g = (3 * i + 5) % 16;
      else f = c ^ (b | ~d), g = (7 * i) % 16;
      f += a + table[i] + w[g];
      // b is still the old value when c takes it and when the rotated sum is added to it.
      a = d, d = c, c = b, b += Rol(f, shift[i]);
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d;
  }
  Md5Digest out;
  for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(h[i / 4] >> (8 * (i % 4)));
  return out;
}

// Two bytes "Ma" give "TWE=": the missing third byte counts as zero and its letter becomes '='.
// Empty input gives an empty string.
std::string Base64(const uint8_t* bytes, size_t size) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < size; i += 3) {
    const uint32_t v = static_cast<uint32_t>(bytes[i]) << 16 | (i + 1 < size ? bytes[i + 1] << 8 : 0) | (i + 2 < size ? bytes[i + 2] : 0);
    out += letters[v >> 18 & 63];
    out += letters[v >> 12 & 63];
    out += i + 1 < size ? letters[v >> 6 & 63] : '=';
    out += i + 2 < size ? letters[v & 63] : '=';
  }
  return out;
}
