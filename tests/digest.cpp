// Computes the digest of both formulas' results over every binary32 input,
// with no oracle, so that it runs on any target; the exhaustive check has
// verified the same digest against MPFR on the build machine.
// Usage: digest EXPECTED   (hexadecimal); exits 1 when the digest differs.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "conversion.h"
#include "sweep.h"

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: digest EXPECTED\n");
    return 2;
  }
  const std::uint64_t expected = std::strtoull(argv[1], nullptr, 16);

  std::vector<sweep::Tally> tallies(sweep::threads());
  sweep::run("digest", std::uint64_t{1} << 32, 1, [&](unsigned t, std::uint32_t bits) {
    const float T = sweep::fromBits(bits);
    tallies[t].digest += sweep::digestTerm(bits, gradToFaren(T), farenToGrad(T));
  });

  std::uint64_t digest = 0;
  for (const sweep::Tally& t : tallies) {
    digest += t.digest;
  }
  std::printf("digest 0x%016" PRIX64 ", expected 0x%016" PRIX64 "\n", digest, expected);
  return digest == expected ? 0 : 1;
}
