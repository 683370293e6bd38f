// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Checks the printer: the C library's "%f" of each binary32 value widened to
// binary64, as the program prints every number, against the exact six-decimal
// rounding with ties to even, on every value but NaN (the program never
// prints one), or on every STRIDE-th. Negative values keep their sign, zero
// included; infinities print as inf and -inf.
// Usage: print_check [STRIDE] [--control] [--part=I/N]
//   --control checks a printer that rounds ties away from zero instead, to
//   show that the check fails and names the first input it fails on.
//   --part=I/N checks the I-th of N shares only, for a check split across
//   processes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bits.h"
#include "exact.h"
#include "sweep.h"

namespace {

// Writes the exact text of the value with bit pattern `bits`, NUL-ended.
void writeExpected(char* out, std::uint32_t bits, bool tiesToEven) {
  if ((bits >> 31) != 0) {
    *out++ = '-';
  }
  if ((bits >> 23 & 0xFF) == 0xFF) {
    std::memcpy(out, "inf", 4);
    return;
  }
  const Binary32 v = decode(bits);
  *exact::writeSixDecimals(out, v.m, v.k, tiesToEven) = '\0';
}

}  // namespace

int main(int argc, char* argv[]) {
  const sweep::Arguments args =
      sweep::arguments(argc, argv, "print_check [STRIDE] [--control] [--part=I/N]", {"--control"});
  const bool control = args.control != nullptr;
  const sweep::Sample sample = args.sample;
#ifdef _WIN32
  // mingw-w64's printf takes a lock on every call, which threads spend their
  // time fighting for: one thread a process, and parts across processes.
  const unsigned workers = 1;
#else
  const unsigned workers = sweep::threads();
#endif

  std::vector<sweep::Failures> failures(workers);
  std::vector<std::uint64_t> checked(workers);
  sweep::run(
      "print", sample.count, sample.stride,
      [&](unsigned t, std::uint32_t bits) {
        const float v = fromBits(bits);
        if (v != v) {
          return;
        }
        ++checked[t];
        // The longest text, -FLT_MAX's, has 1 + 39 + 7 characters.
        char printed[64];
        char expected[64];
        writeExpected(expected, bits, true);
        if (control) {
          writeExpected(printed, bits, false);
        } else {
          std::snprintf(printed, sizeof printed, "%f", static_cast<double>(v));
        }
        if (std::strcmp(expected, printed) != 0) {
          failures[t].add(bits, expected, printed);
        }
      },
      workers, args.part);

  sweep::Failures all;
  std::uint64_t count = 0;
  for (unsigned t = 0; t < failures.size(); ++t) {
    all.merge(failures[t]);
    count += checked[t];
  }
  return sweep::verdict("print", count, "values", all);
}
