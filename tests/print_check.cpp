// Checks the printer: the C library's "%f" of each binary32 value widened to
// binary64, as the program prints every number, against the exact six-decimal
// rounding with ties to even, on every value but NaN (the program never
// prints one), or on every STRIDE-th. Negative values keep their sign, zero
// included; infinities print as inf and -inf.
// Usage: print_check [STRIDE] [--control]
//   --control checks a printer that rounds ties away from zero instead, to
//   show that the check fails and names the first input it fails on.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bits.h"
#include "exact.h"
#include "sweep.h"

namespace {

// The exact text of the value with bit pattern `bits`.
std::string expectedText(std::uint32_t bits, bool tiesToEven) {
  const std::string sign = (bits >> 31) != 0 ? "-" : "";
  const std::uint32_t exponent = bits >> 23 & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (exponent == 0xFF) {
    return sign + "inf";
  }
  // A subnormal is fraction × 2^-149; a normal value has the hidden bit.
  const std::uint32_t m = exponent == 0 ? fraction : fraction | 0x800000;
  const int k = exponent == 0 ? -149 : static_cast<int>(exponent) - 150;
  return sign + exact::sixDecimals(m, k, tiesToEven);
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* strideText = nullptr;
  bool control = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--control") == 0) {
      control = true;
    } else {
      strideText = argv[i];
    }
  }
  const sweep::Sample sample = sweep::sample(strideText);

  std::vector<sweep::Failures> failures(sweep::threads());
  std::vector<std::uint64_t> checked(sweep::threads());
  sweep::run("print", sample.count, sample.stride, [&](unsigned t, std::uint32_t bits) {
    const float v = fromBits(bits);
    if (v != v) {
      return;
    }
    ++checked[t];
    // The largest text, FLT_MAX's, has 39 digits before the point.
    char printed[64];
    if (control) {
      std::snprintf(printed, sizeof printed, "%s", expectedText(bits, false).c_str());
    } else {
      std::snprintf(printed, sizeof printed, "%f", static_cast<double>(v));
    }
    const std::string expected = expectedText(bits, true);
    if (expected != printed) {
      failures[t].add(bits, expected, printed);
    }
  });

  sweep::Failures all;
  std::uint64_t count = 0;
  for (unsigned t = 0; t < failures.size(); ++t) {
    all.merge(failures[t]);
    count += checked[t];
  }
  return sweep::verdict("print", count, "values", all);
}
