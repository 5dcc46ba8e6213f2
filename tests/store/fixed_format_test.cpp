/*
 * Checks that AppendFixed and AppendInt give the same text as printf, digit for digit. Fast and
 * Printf format one value both ways, and the float test compares them at 0, 2 and 4 decimals over
 * special values, random bit patterns and exact ties.
 */
#include "store/fixed_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "foundation/text_io.h"

namespace orvane {
namespace {

std::string Fast(float value, int decimals) {
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

std::string Printf(float value, int decimals) { return FormatC("%.*f", decimals, static_cast<double>(value)); }

TEST(FixedFormat, AgreesWithPrintfOnEveryKindOfFloat) {
  const float special[] = {0.0f, -0.0f, 1.03125f, 1.00005f, 0.00005f, -0.00005f, 0.5f, 1.5f, 2.5f,
                           0.125f, 0.375f, 1e-45f, -1e-40f, 65535.0f, 1e13f, 3e14f, 1e20f,
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (float v : special)
    for (int d : {0, 2, 4}) EXPECT_EQ(Fast(v, d), Printf(v, d)) << v << " " << d;

  // Random bit patterns cover every exponent; decimals of k / 2^n hit the ties.
  std::mt19937 random(11);
  for (int i = 0; i < 300000; ++i) {
    uint32_t bits = random();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    int d = (i % 3) * 2;
    ASSERT_EQ(Fast(v, d), Printf(v, d)) << bits;
  }
  // k / 32768 is exact in a float. k = 1024 gives 0.03125, halfway between 0.0312 and 0.0313, and
  // k = 4096 gives 0.125, a tie at two decimals.
  for (int k = -70000; k <= 70000; ++k) {
    float v = static_cast<float>(k) / 32.0f / 1024.0f;
    ASSERT_EQ(Fast(v, 4), Printf(v, 4)) << k;
    ASSERT_EQ(Fast(v, 2), Printf(v, 2)) << k;
  }
}

TEST(FixedFormat, Integers) {
  // The smallest int32_t is included because its negation does not fit the type.
  for (int32_t v : {0, 7, -1, 65535, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    std::string out;
    AppendInt(out, v);
    EXPECT_EQ(out, FormatC("%d", v));
  }
}

}  // namespace
}  // namespace orvane
