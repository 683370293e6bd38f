// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Rounding a decimal to binary32 is left to a library that rounds correctly:
// glibc's strtof on Linux, the C++ library's from_chars on Windows, where
// mingw-w64's strtof rounds some subnormal halfway points to FLT_MIN. Which
// one is a choice of what the static program links, made here alone.
#include "decimal.h"

#include <charconv>
#include <cstddef>
#include <limits>

#ifdef _WIN32
#include <system_error>
#else
#include <cstdlib>
#endif

namespace {

// A number in [10^(m-1), 10^m) exceeds FLT_MAX from m = 40 on, and up to
// m = -46 it lies under half the smallest subnormal (2^-150, about 7e-46);
// deciding those here keeps the exponent handed to the library short.
constexpr long long kOverflowMagnitude = 40;
constexpr long long kUnderflowMagnitude = -46;

}  // namespace

float toFloat(Decimal& d) {
  if (d.count == 0) {
    return 0.0F;
  }
  if (d.droppedNonZero) {
    d.digits[d.count++] = '1';
    --d.exponent;
  }
  // The value lies in [10^(magnitude-1), 10^magnitude).
  const long long magnitude = d.exponent + static_cast<long long>(d.count);
  if (magnitude >= kOverflowMagnitude) {
    return std::numeric_limits<float>::infinity();
  }
  if (magnitude <= kUnderflowMagnitude) {
    return 0.0F;
  }
  // The text is digits and an exponent, with no point for a locale to
  // change. Both libraries round a subnormal themselves.
  // The kept digits and the marker, 'e', an exponent such as -246, '\0'.
  char text[kKeptDigits + 1 + 1 + 8 + 1];
  char* end = text;
  for (std::size_t i = 0; i < d.count; ++i) {
    *end++ = d.digits[i];
  }
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text - 1, d.exponent).ptr;
#ifdef _WIN32
  // from_chars leaves the value alone beyond the range: an infinity above
  // it, a zero below.
  float value = 0.0F;
  if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range) {
    return magnitude > 0 ? std::numeric_limits<float>::infinity() : 0.0F;
  }
  return value;
#else
  // Linked statically, from_chars would bring libstdc++'s exception support
  // and its static initialisers into the program, a quarter more memory at
  // start-up; strtof brings nothing new, and gives the infinity or the zero
  // itself beyond the range.
  *end = '\0';
  return std::strtof(text, nullptr);
#endif
}
