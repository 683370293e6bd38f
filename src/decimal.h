// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// A decimal number as the reader collects it, and its rounding to the
// nearest binary32.
#ifndef TEMPERATURA_DECIMAL_H
#define TEMPERATURA_DECIMAL_H

#include <cstddef>

// A binary32 halfway point has at most 113 significant decimal digits, so the
// first 200, plus one marker digit standing for any non-zero digit dropped
// after them, round exactly as the whole number does.
constexpr std::size_t kKeptDigits = 200;

// A decimal number as digits × 10^exponent, with no leading zero stored.
struct Decimal {
  char digits[kKeptDigits + 1];  // room for the marker digit
  std::size_t count = 0;
  long long exponent = 0;
  bool droppedNonZero = false;
};

// Rounds a positive decimal to the nearest binary32, infinity beyond range.
// Adds its marker digit to d first, where one was dropped.
float toFloat(Decimal& d);

#endif
