// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// The two temperature formulas, with the exact mix of binary32 and binary64
// arithmetic that the converter's results are defined by.
#include "conversion.h"

#include <cfloat>
#include <limits>

// These formulas are exact only in IEEE arithmetic evaluated at the type of
// each operand: fast-math reorders and contracts, and x87 evaluation carries
// 64-bit significands, both of which change printed results.
#if defined(__FAST_MATH__)
#error "the temperature formulas must not be built with -ffast-math"
#endif
#if FLT_EVAL_METHOD != 0
#error "the temperature formulas need each operation evaluated in its own type (use SSE2 on x86)"
#endif
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the temperature formulas are defined in IEEE 754 binary32 and binary64");

namespace {

// 1.8 is not a binary64 number; its nearest neighbour, 0x3FFCCCCCCCCCCCCD, is
// the factor in both directions. The Fahrenheit-to-Celsius road divides by it
// because that is the formula as defined. Multiplying by the binary64 nearest
// 5/9 instead happens to give the same binary32 result for all 2^32 inputs,
// but the division is what the results are defined by.
constexpr double kFactor = 1.8;

// The Celsius-to-Fahrenheit sum is taken in binary64, so its offset is one.
constexpr double kOffsetWide = 32.0;

// The Fahrenheit-to-Celsius difference is taken in binary32 before widening;
// a binary64 difference would change results such as -0.1 F.
constexpr float kOffsetNarrow = 32.0F;

}  // namespace

float gradToFaren(float T) {
  const double product = static_cast<double>(T) * kFactor;
  const double sum = product + kOffsetWide;
  return static_cast<float>(sum);
}

float farenToGrad(float T) {
  const float difference = T - kOffsetNarrow;
  const double quotient = static_cast<double>(difference) / kFactor;
  return static_cast<float>(quotient);
}
