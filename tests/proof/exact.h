// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Exact decimal texts of binary floating-point values, in integer arithmetic
// only, so that the printer and reader checks need no oracle and run on every
// target: the six-decimal text "%f" must give, and every digit of a value.
// Nothing here allocates: the checks run on every core, and a heap shared by
// the threads (Windows') would make them wait for each other.
#ifndef TEMPERATURA_EXACT_H
#define TEMPERATURA_EXACT_H

#include <cstddef>
#include <cstdint>

namespace exact {

// The most digits a value needs: a double just below a binary32 halfway
// point near 2^-150 has m < 2^53 and k = -203, about 160 digits.
constexpr std::size_t kMaxDigits = 216;

// A decimal value: digits × 10^exponent, with no leading zero digit. The
// room past kMaxDigits is for a compiler that cannot see that the first
// group, written as a 64-bit number, has at most nine digits.
struct Decimal {
  char digits[kMaxDigits + 20];
  std::size_t count;
  int exponent;
};

// Writes the decimal digits of n, most significant first, and returns the end.
inline char* writeDigits(char* out, std::uint64_t n) {
  char reversed[20];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count != 0) {
    *out++ = reversed[--count];
  }
  return out;
}

// m × 2^k exactly.
inline Decimal ofBinary(std::uint64_t m, int k) {
  // Little-endian limbs of nine decimal digits each, so that the digits come
  // out with no division of a large number.
  constexpr std::uint32_t kBase = 1000000000;
  constexpr std::size_t kMaxLimbs = kMaxDigits / 9;
  constexpr std::uint32_t kFivePow13 = 1220703125;
  constexpr int kTwoStep = 29;  // 2^29 × kBase still fits in 64 bits
  std::uint32_t limbs[kMaxLimbs] = {};
  std::size_t n = 0;
  do {
    limbs[n++] = static_cast<std::uint32_t>(m % kBase);
    m /= kBase;
  } while (m != 0);
  auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t x = std::uint64_t{limbs[i]} * factor + carry;
      limbs[i] = static_cast<std::uint32_t>(x % kBase);
      carry = x / kBase;
    }
    for (; carry != 0; carry /= kBase) {
      limbs[n++] = static_cast<std::uint32_t>(carry % kBase);
    }
  };
  Decimal d{};
  if (k >= 0) {
    for (; k >= kTwoStep; k -= kTwoStep) {
      multiply(std::uint32_t{1} << kTwoStep);
    }
    multiply(std::uint32_t{1} << k);
  } else {
    // m × 2^k = m × 5^-k / 10^-k.
    d.exponent = k;
    std::uint32_t fives = 1;
    for (int i = 0; i < -k; ++i) {
      if (fives == kFivePow13) {
        multiply(fives);
        fives = 1;
      }
      fives *= 5;
    }
    multiply(fives);
  }
  char* out = writeDigits(d.digits, limbs[n - 1]);
  for (std::size_t i = n - 1; i-- > 0;) {
    for (std::uint32_t v = limbs[i], j = 9; j-- > 0; v /= 10) {
      out[j] = static_cast<char>('0' + v % 10);
    }
    out += 9;
  }
  d.count = static_cast<std::size_t>(out - d.digits);
  return d;
}

// Writes what "%f" must print for m × 2^k (m < 2^24, the magnitude of a
// binary32), with no terminating NUL, and returns the end: six decimals,
// rounded to nearest with ties to even (or, for a control that shows a check
// can fail, ties away from zero). out needs room for 39 + 7 characters.
inline char* writeSixDecimals(char* out, std::uint32_t m, int k, bool tiesToEven = true) {
  std::uint64_t micros = 0;  // the six decimals, as a number
  if (k >= 0) {
    const Decimal whole = ofBinary(m, k);
    for (std::size_t i = 0; i < whole.count; ++i) {
      *out++ = whole.digits[i];
    }
  } else {
    // v × 10^6 = m × 10^6 / 2^-k; past 2^-64 every value rounds to 0, as
    // m × 10^6 < 2^44 is far below half of 2^64.
    const std::uint64_t scaled = std::uint64_t{m} * 1000000;
    std::uint64_t q = 0;
    if (-k < 64) {
      const int shift = -k;
      q = scaled >> shift;
      const std::uint64_t rest = scaled - (q << shift);
      const std::uint64_t half = std::uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (!tiesToEven || (q & 1) != 0))) {
        ++q;
      }
    }
    out = writeDigits(out, q / 1000000);
    micros = q % 1000000;
  }
  *out++ = '.';
  for (int j = 6; j-- > 0; micros /= 10) {
    out[j] = static_cast<char>('0' + micros % 10);
  }
  return out + 6;
}

}  // namespace exact

#endif
