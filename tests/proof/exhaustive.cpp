// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Checks both formulas on every binary32 input against MPFR, which carries
// out each step at that step's precision, with the exponent range and the
// subnormals of its IEEE format, rounding to nearest, ties to even.
// Usage: exhaustive DIGEST [STRIDE]
//   DIGEST is the expected digest of the oracle's results (hexadecimal);
//   an odd STRIDE checks every STRIDE-th input only, a quick sample whose
//   digest is the one the emulated targets reproduce.
#include <mpfr.h>

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "bits.h"
#include "conversion.h"
#include "sweep.h"

namespace {

struct Format {
  mpfr_prec_t precision;
  mpfr_exp_t emin;  // MPFR's exponents: x = 0.1b... * 2^e
  mpfr_exp_t emax;
};
constexpr Format kBinary32{24, -148, 128};
constexpr Format kBinary64{53, -1073, 1024};

// The oracle's working values. MPFR keeps its exponent range per thread, so
// each worker thread owns one and sets the range before every step.
class Oracle {
 public:
  Oracle() {
    mpfr_inits2(kBinary64.precision, factor_, wide_, nullptr);
    mpfr_init2(narrow_, kBinary32.precision);
    use(kBinary64);
    mpfr_set_d(factor_, 1.8, MPFR_RNDN);  // 0x3FFCCCCCCCCCCCCD, as the program's constant
  }
  ~Oracle() { mpfr_clears(factor_, wide_, narrow_, nullptr); }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  float gradToFaren(float T) {
    use(kBinary64);
    mpfr_set_flt(wide_, T, MPFR_RNDN);  // exact
    round(wide_, mpfr_mul(wide_, wide_, factor_, MPFR_RNDN));
    round(wide_, mpfr_add_ui(wide_, wide_, 32, MPFR_RNDN));
    return mpfr_get_flt(wide_, MPFR_RNDN);
  }

  float farenToGrad(float T) {
    use(kBinary32);
    mpfr_set_flt(narrow_, T, MPFR_RNDN);  // exact
    round(narrow_, mpfr_sub_ui(narrow_, narrow_, 32, MPFR_RNDN));
    use(kBinary64);
    mpfr_set(wide_, narrow_, MPFR_RNDN);  // exact
    round(wide_, mpfr_div(wide_, wide_, factor_, MPFR_RNDN));
    return mpfr_get_flt(wide_, MPFR_RNDN);
  }

 private:
  static void use(const Format& f) {
    mpfr_set_emin(f.emin);
    mpfr_set_emax(f.emax);
  }
  // Completes a step's rounding: out of the normal range, to the subnormal grid.
  static void round(mpfr_t x, int ternary) { mpfr_subnormalize(x, ternary, MPFR_RNDN); }

  mpfr_t factor_, wide_, narrow_;
};

bool sameResult(float a, float b) { return (a != a && b != b) || toBits(a) == toBits(b); }

// How many mismatches are printed in full; the count covers them all.
constexpr int kShownMismatches = 10;

}  // namespace

int main(int argc, char* argv[]) {
  const char* usage = "exhaustive DIGEST [STRIDE]";
  if (argc < 2 || argc > 3) {
    sweep::refuse(argc < 2 ? "" : argv[3], usage);
  }
  const std::uint64_t expectedDigest = std::strtoull(argv[1], nullptr, 16);
  const sweep::Sample sample = sweep::sample(argc > 2 ? argv[2] : nullptr, usage);

  std::vector<sweep::Tally> tallies(sweep::threads());
  std::mutex printing;
  int shown = 0;
  const auto start = std::chrono::steady_clock::now();

  sweep::run("exhaustive", sample.count, sample.stride, [&](unsigned t, std::uint32_t bits) {
    static thread_local Oracle oracle;
    const float T = fromBits(bits);
    const float faren = gradToFaren(T);
    const float grad = farenToGrad(T);
    const float oracleFaren = oracle.gradToFaren(T);
    const float oracleGrad = oracle.farenToGrad(T);
    tallies[t].add(bits, sweep::digestTerm(bits, oracleFaren, oracleGrad));
    const bool farenOk = sameResult(faren, oracleFaren);
    const bool gradOk = sameResult(grad, oracleGrad);
    if (farenOk && gradOk) {
      return;
    }
    ++tallies[t].mismatches;
    const std::lock_guard<std::mutex> lock(printing);
    if (shown++ < kShownMismatches) {
      std::printf("0x%08" PRIX32 ": gradToFaren %a (MPFR %a), farenToGrad %a (MPFR %a)\n", bits,
                  static_cast<double>(faren), static_cast<double>(oracleFaren),
                  static_cast<double>(grad), static_cast<double>(oracleGrad));
    }
  });

  const sweep::Tally sum = sweep::total(tallies);
  const std::uint64_t digest = sum.digest;
  const std::uint64_t mismatches = sum.mismatches;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool digestOk = digest == expectedDigest;
  std::printf("%" PRIu64 " inputs, %" PRIu64 " mismatches, oracle digest 0x%016" PRIX64
              "%s, %.1f s on %u threads\n",
              sample.count, mismatches, digest, digestOk ? "" : " (expected another)", seconds,
              sweep::threads());
  // The oracle's digest of each 64th of the inputs, as tests/proof/digest_parts.txt holds them.
  std::printf("parts %s", argc > 2 ? argv[2] : "full");
  for (const std::uint64_t part : sum.parts) {
    std::printf(" %016" PRIX64, part);
  }
  std::printf("\n");
  return mismatches == 0 && digestOk ? 0 : 1;
}
