// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Computes the digest of both formulas' results over every binary32 input,
// with no oracle, so that it runs on any target; the exhaustive check has
// verified the same digest against MPFR on the build machine.
// Usage: digest EXPECTED PARTS [STRIDE]
//   EXPECTED is the oracle's digest (hexadecimal); exits 1 when it differs.
//   PARTS is the file of the oracle's digests of each 64th of the inputs; a
//   digest that differs names the first part that does.
//   An odd STRIDE digests every STRIDE-th input only, as the oracle's sample does.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bits.h"
#include "conversion.h"
#include "sweep.h"

int main(int argc, char* argv[]) {
  const char* usage = "digest EXPECTED PARTS [STRIDE]";
  if (argc < 3 || argc > 4) {
    sweep::refuse(argc < 3 ? "" : argv[4], usage);
  }
  const std::uint64_t expected = std::strtoull(argv[1], nullptr, 16);
  const char* strideText = argc > 3 ? argv[3] : nullptr;
  const sweep::Sample sample = sweep::sample(strideText, usage);

  std::vector<sweep::Tally> tallies(sweep::threads());
  sweep::run("digest", sample.count, sample.stride, [&](unsigned t, std::uint32_t bits) {
    const float T = fromBits(bits);
    tallies[t].add(bits, sweep::digestTerm(bits, gradToFaren(T), farenToGrad(T)));
  });

  const sweep::Tally sum = sweep::total(tallies);
  std::printf("digest of %" PRIu64 " inputs 0x%016" PRIX64 ", expected 0x%016" PRIX64 "\n",
              sample.count, sum.digest, expected);
  if (sum.digest == expected) {
    return 0;
  }
  // The line of the parts' file for this stride: "parts STRIDE d0 d1 ... d63".
  // It is read with the C library's streams, which every target has; some
  // targets' C++ libraries are built without file streams.
  const std::string key =
      std::string("parts ") + (strideText != nullptr ? strideText : "full") + " ";
  std::FILE* file = std::fopen(argv[2], "r");
  if (file == nullptr) {
    std::printf("cannot read %s, to tell which part differs\n", argv[2]);
    return 1;
  }
  std::string line;
  for (int c = 0; c != EOF;) {
    line.clear();
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
      line += static_cast<char>(c);
    }
    if (line.rfind(key, 0) != 0) {
      continue;
    }
    std::fclose(file);
    // The digest differs, so some part must; the line is wrong if none does.
    const char* next = line.c_str() + key.size();
    for (unsigned i = 0; i < sweep::kParts; ++i) {
      char* end = nullptr;
      const std::uint64_t wanted = std::strtoull(next, &end, 16);
      next = end;
      if (wanted != sum.parts[i]) {
        std::printf("first part that differs: inputs 0x%08X to 0x%08X\n", i << sweep::kPartShift,
                    ((i + 1) << sweep::kPartShift) - 1);
        return 1;
      }
    }
    std::printf("no part differs from the line of %s for this stride, which is then stale\n",
                argv[2]);
    return 1;
  }
  std::fclose(file);
  std::printf("%s has no line for this stride, to tell which part differs\n", argv[2]);
  return 1;
}
