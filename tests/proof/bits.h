// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// A binary32 value and its IEEE bit pattern, one from the other: the tests
// compare results as bits, so that +0 and -0, or two NaNs, are told apart.
#ifndef TEMPERATURA_BITS_H
#define TEMPERATURA_BITS_H

#include <cstdint>
#include <cstring>

// The float whose bit pattern is bits.
inline float fromBits(std::uint32_t bits) {
  float f = 0.0F;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The bit pattern of f.
inline std::uint32_t toBits(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// A finite binary32 magnitude as m × 2^k, m < 2^24.
struct Binary32 {
  std::uint32_t m;
  int k;
};

// The magnitude of the finite value with bit pattern bits (the sign ignored):
// a subnormal is its fraction × 2^-149, a normal value has the hidden bit.
inline Binary32 decode(std::uint32_t bits) {
  const std::uint32_t exponent = bits >> 23 & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (exponent == 0) {
    return {fraction, -149};
  }
  return {fraction | 0x800000, static_cast<int>(exponent) - 150};
}

#endif
