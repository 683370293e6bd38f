// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// The formulas compared bit for bit: the printed digits hang on every
// rounding step, so a result one ulp off is a wrong result.
#include "conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "bits.h"

namespace {

struct Case {
  std::uint32_t input;   // the binary32 nearest the typed text
  std::uint32_t result;  // the exact outcome of the formula's steps
  const char* typed;
};

// Degrees Celsius to Fahrenheit. Comments give what the program prints and,
// where a faulty evaluation would print something else, what that is.
const Case kGradToFaren[] = {
    {0x00000000, 0x42000000, "0"},    // 32.000000
    {0x42C80000, 0x43540000, "100"},  // 212.000000
    {0x42140000, 0x42C53333, "37"},   // 98.599998: the sum 98.60000000000001 rounds down
    {0xC2200000, 0xC2200000, "-40"},  // -40.000000, the fixed point
    {0x3F000000, 0x4203999A, "0.5"},  // 32.900002
    {0x42100000, 0x42C1999A, "36"},   // 96.800003; all-binary32 arithmetic gives 96.799995
    {0x41200000, 0x42480000, "10"},   // 50.000000
    {0x4235CCCD, 0x42E39EB8,
     "45.45"},  // 113.809998: a binary32 tie, to even; wider sums give 113.810005
    {0x80000000, 0x42000000, "-0"},  // 32.000000
    // 1.61e17 * 1.8 is a binary64 tie, kept at the even product; +32 is a tie
    // again, and the binary32 rounding too. A fused multiply-add sees the exact
    // product, above each tie, and gives 0x5C80B343, 289807178905157632.
    {0x5C0F0011, 0x5C80B342, "161003978736271360"},  // 289807144545419264.000000
    // 0x7F0E38E3 is the largest input with a finite result, FLT_MAX itself;
    // the next one overflows. The same holds, mirrored, for negative inputs.
    {0x7F0E38E3, 0x7F7FFFFF, "1.8904575e38"},
    {0x7F0E38E4, 0x7F800000, "1.8904577e38"},
    {0xFF0E38E3, 0xFF7FFFFF, "-1.8904575e38"},
    {0xFF0E38E4, 0xFF800000, "-1.8904577e38"},
    {0x7F800000, 0x7F800000, "inf"},  // infinities stay infinite
    {0xFF800000, 0xFF800000, "-inf"},
};

// Fahrenheit to degrees Celsius.
const Case kFarenToGrad[] = {
    {0x43540000, 0x42C80000, "212"},   // 100.000000
    {0x42C53333, 0x42140000, "98.6"},  // 37.000000
    {0x42000000, 0x00000000, "32"},    // 0.000000, a positive zero
    {0x00000000, 0xC18E38E4, "0"},     // -17.777779
    {0xC2200000, 0xC2200000, "-40"},   // -40.000000
    {0xBDCCCCCD, 0xC18EAAAA, "-0.1"},  // -17.833332; a binary64 difference gives -17.833334
    {0x42A00000, 0x41D55555, "80"},    // 26.666666; a binary32 quotient gives 26.666668
    // Never an overflow: FLT_MAX - 32 is FLT_MAX, and /1.8 takes it back to
    // the largest input gradToFaren keeps finite.
    {0x7F7FFFFF, 0x7F0E38E3, "3.4028235e38"},
    {0xFF7FFFFF, 0xFF0E38E3, "-3.4028235e38"},
    {0x7F800000, 0x7F800000, "inf"},
    {0xFF800000, 0xFF800000, "-inf"},
};

TEST(Conversion, GradToFarenTable) {
  for (const Case& c : kGradToFaren) {
    EXPECT_EQ(toBits(gradToFaren(fromBits(c.input))), c.result) << c.typed;
  }
}

TEST(Conversion, FarenToGradTable) {
  for (const Case& c : kFarenToGrad) {
    EXPECT_EQ(toBits(farenToGrad(fromBits(c.input))), c.result) << c.typed;
  }
}

// No text the reader accepts gives a NaN, but a NaN stays one.
TEST(Conversion, NaNPassesThrough) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(gradToFaren(nan)));
  EXPECT_TRUE(std::isnan(farenToGrad(nan)));
}

}  // namespace
