#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/mathx.h"
#include "core/random.h"

TEST(Round, HalfGoesToEven) {
  struct {
    double in;
    int out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5, -2}, {7.0, 7}};
  for (auto c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in;
}

// Every recorded match rounds as nearbyint and the cast of its answer did on x86-64: at the ends
// of the 32-bit range, past them, at infinities and NaN, and over a spread of doubles of every
// size.
TEST(Round, GivesWhatTheCastOfNearbyintGives) {
  // The cast past the range, as x86-64 made it: INT32_MIN (and no undefined cast here).
  auto plain = [](double v) {
    const double r = std::nearbyint(v);
    return r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : INT32_MIN;
  };
  const double ends[] = {2147483647.4,       2147483647.5,  2147483647.6,  2147483648.0, -2147483648.4,
                         -2147483648.5,      -2147483648.6, -2147483649.0, 1e300,        -1e300,
                         HUGE_VAL,           -HUGE_VAL,     std::nan(""),  -0.0,         0.49999999999999994,
                         4503599627370497.0, 1e-320};
  for (double v : ends) EXPECT_EQ(Round(v), plain(v)) << v;
  uint64_t s = 88172645463325252ull;
  for (int n = 0; n < 200000; ++n) {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    double v = 0;
    if (n & 1) std::memcpy(&v, &s, sizeof v);
    else v = static_cast<double>(static_cast<int64_t>(s % 20000000)) / 4 - 2500000;
    ASSERT_EQ(Round(v), plain(v)) << v;
  }
}

TEST(CosTable, MatchesLibmAndAFixedHash) {
  uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < 256; ++i) {
    EXPECT_NEAR(CosTable[i], std::cos(2 * M_PI * i / 256), 1e-15) << i;
    uint64_t bits;
    std::memcpy(&bits, &CosTable[i], 8);
    for (int b = 0; b < 8; ++b) hash = (hash ^ ((bits >> (8 * b)) & 255)) * 1099511628211ull;
  }
  // Exact values at the quarter turns, and the table's bits never drift.
  EXPECT_EQ(CosTable[0], 1.0);
  EXPECT_EQ(CosTable[64], 0.0);
  EXPECT_EQ(CosTable[128], -1.0);
  EXPECT_EQ(CosTable[192], 0.0);
  EXPECT_EQ(hash, 985496416843531059ull);
}

TEST(CosTable, StepsWrapAndSineIsAQuarterBehind) {
  EXPECT_EQ(CosStep(256 + 10), CosStep(10));
  EXPECT_EQ(CosStep(-1), CosStep(255));
  EXPECT_EQ(SinStep(64), 1.0);
  EXPECT_EQ(SinStep(0), 0.0);
  EXPECT_EQ(SinStep(-64), -1.0);
}

TEST(Random, RangeZeroAndRepeatability) {
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  RandSeed(42);
  int first[20];
  bool seen[7] = {};
  for (int& v : first) {
    v = Random(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    seen[v] = true;
  }
  RandSeed(42);
  for (int v : first) EXPECT_EQ(Random(7), v);
  int kinds = 0;
  for (bool s : seen) kinds += s;
  EXPECT_GE(kinds, 5);
}
