#pragma once
// FNV-1a over the bytes of plain values: the fingerprint of simulated state and the seed a
// match start takes from its map. Fields are fed one by one, never whole structs, so padding
// never enters.
#include <cstdint>
#include <cstring>
#include <type_traits>

struct StateHash {
  uint64_t Value = 0xcbf29ce484222325ULL;

  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
      Value ^= b[i];
      Value *= 0x100000001b3ULL;
    }
  }
  // Doubles by their bits: a replay must match bit for bit, so -0.0 and 0.0 differ here too.
  template <typename T>
  void Add(T v) {
    static_assert(std::is_arithmetic_v<T>, "feed plain values, field by field");
    if constexpr (std::is_same_v<T, bool>) {
      uint8_t b = v ? 1 : 0;
      Bytes(&b, 1);
    } else {
      Bytes(&v, sizeof v);
    }
  }
  template <typename T, size_t N>
  void Add(const T (&a)[N]) {
    for (const T& v : a) Add(v);
  }
};
