// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Computes the digest of both formulas' results over every binary32 input,
// with no oracle, so that it runs on any target; the exhaustive check has
// verified the same digest against MPFR on the build machine.
// Usage: digest EXPECTED [STRIDE]
//   EXPECTED is the oracle's digest (hexadecimal); exits 1 when it differs.
//   An odd STRIDE digests every STRIDE-th input only, as the oracle's sample does.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bits.h"
#include "conversion.h"
#include "sweep.h"

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: digest EXPECTED [STRIDE]\n");
    return 2;
  }
  const std::uint64_t expected = std::strtoull(argv[1], nullptr, 16);
  const sweep::Sample sample = sweep::sample(argc > 2 ? argv[2] : nullptr);

  std::vector<sweep::Tally> tallies(sweep::threads());
  sweep::run("digest", sample.count, sample.stride, [&](unsigned t, std::uint32_t bits) {
    const float T = fromBits(bits);
    tallies[t].digest += sweep::digestTerm(bits, gradToFaren(T), farenToGrad(T));
  });

  std::uint64_t digest = 0;
  for (const sweep::Tally& t : tallies) {
    digest += t.digest;
  }
  std::printf("digest of %" PRIu64 " inputs 0x%016" PRIX64 ", expected 0x%016" PRIX64 "\n",
              sample.count, digest, expected);
  return digest == expected ? 0 : 1;
}
