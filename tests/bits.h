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

#endif
