// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// A libFuzzer target for the reader. It reads arbitrary bytes as the program
// does, the selector and then the temperature from one stream, and checks
// each read against a model of the grammar written apart from the reader:
// what it consumes after white space is the longest text that can begin a
// number, the rest is left for the next read, the value stored is MPFR's
// rounding (or a saturated integer) of that text, and a read allocates no
// more than the stream's own buffer.
#include <mpfr.h>
#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// fmemopen is POSIX, which declares it in <stdio.h> alone.
#include <stdio.h>  // NOLINT(modernize-deprecated-headers)

#include "bits.h"
#include "reader.h"

namespace {

// glibc allocates a stream's buffer on its first read (BUFSIZ, 8 KiB); a read
// that needs more than this grows with its input.
constexpr std::size_t kAllocationBound = std::size_t{64} * 1024;

std::size_t allocated = 0;
bool counting = false;

void onMalloc(const volatile void* /*ptr*/, std::size_t size) {
  if (counting) {
    allocated += size;
  }
}
void onFree(const volatile void* /*ptr*/) {}

bool isSpace(char c) { return std::strchr(" \t\n\r\v\f", c) != nullptr && c != '\0'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(const std::string& s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) {
    ++i;
  }
  return i;
}

std::size_t skipSign(const std::string& s, std::size_t i) {
  return i < s.size() && (s[i] == '+' || s[i] == '-') ? i + 1 : i;
}

std::size_t skipSpaces(const std::string& s, std::size_t i) {
  while (i < s.size() && isSpace(s[i])) {
    ++i;
  }
  return i;
}

// What a read is expected to do with the text from `start` on.
struct Expected {
  std::size_t end;  // one past the last character consumed
  bool stores;
  std::string number;  // the complete number within the consumed text
};

Expected selectorRead(const std::string& s, std::size_t start) {
  const std::size_t digits = skipSign(s, start);
  const std::size_t end = skipDigits(s, digits);
  return {end, end > digits, s.substr(start, end - start)};
}

Expected temperatureRead(const std::string& s, std::size_t start) {
  const std::size_t whole = skipSign(s, start);
  std::size_t i = skipDigits(s, whole);
  bool digit = i > whole;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fraction = i + 1;
    i = skipDigits(s, fraction);
    digit = digit || i > fraction;
  }
  if (!digit) {
    return {i, false, ""};  // a sign, a point, or both: consumed
  }
  const std::size_t numberEnd = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    const std::size_t exponent = skipSign(s, i + 1);
    const std::size_t exponentEnd = skipDigits(s, exponent);
    if (exponentEnd > exponent) {
      return {exponentEnd, true, s.substr(start, exponentEnd - start)};
    }
    i = exponent;  // a dangling exponent is consumed, not stored
  }
  return {i, true, s.substr(start, numberEnd - start)};
}

int saturated(const std::string& number) {
  const bool negative = number[0] == '-';
  std::size_t i = number[0] == '-' || number[0] == '+' ? 1 : 0;
  while (i + 1 < number.size() && number[i] == '0') {
    ++i;
  }
  const std::string digits = number.substr(i);
  if (digits.size() > 10) {
    return negative ? INT32_MIN : INT32_MAX;
  }
  const long long magnitude = std::stoll(digits);
  if (negative) {
    return magnitude > 2147483648LL ? INT32_MIN : static_cast<int>(-magnitude);
  }
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int>(magnitude);
}

// The fuzz run caps inputs at 8192 bytes (-max_len), so a significand spans
// fewer than 10^4 decades, and an exponent of 10^6 or more decides alone.
constexpr std::size_t kDecisiveExponentDigits = 7;

// The binary32 nearest a decimal text: 24 bits, binary32's exponent range
// (MPFR's exponents: x = 0.1b... * 2^e) and its subnormals. MPFR reads an
// exponent beyond the range of a long wrongly, so a decisive one is first
// shortened to 10^6, which gives the same result.
float nearestBinary32(std::string text) {
  const std::size_t e = text.find_first_of("eE");
  if (e != std::string::npos) {
    const std::size_t digits = skipSign(text, e + 1);
    const std::size_t first = text.find_first_not_of('0', digits);
    if (first != std::string::npos && text.size() - first >= kDecisiveExponentDigits) {
      text.resize(digits);
      text += "1000000";
    }
  }
  mpfr_set_emin(-148);
  mpfr_set_emax(128);
  mpfr_t x;
  mpfr_init2(x, 24);
  int ternary = mpfr_strtofr(x, text.c_str(), nullptr, 10, MPFR_RNDN);
  ternary = mpfr_check_range(x, ternary, MPFR_RNDN);
  mpfr_subnormalize(x, ternary, MPFR_RNDN);
  const float f = mpfr_get_flt(x, MPFR_RNDN);
  mpfr_clear(x);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;  // fmemopen needs at least one byte; the unit tests read empty input
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
  if (in == nullptr) {
    return 0;
  }

  // The two reads, as the program makes them, with sentinels for "nothing stored".
  constexpr int kNoSelector = 12345;
  constexpr std::uint32_t kNoTemperature = 0x7FC0DEAD;
  int N = kNoSelector;
  float T = fromBits(kNoTemperature);
  allocated = 0;
  counting = true;
  readSelector(in, N);
  readTemperature(in, T);
  counting = false;
  if (allocated > kAllocationBound) {
    std::fprintf(stderr, "the reads allocated %zu bytes\n", allocated);
    std::abort();
  }

  const Expected selector = selectorRead(text, skipSpaces(text, 0));
  const int expectedN = selector.stores ? saturated(selector.number) : kNoSelector;
  if (N != expectedN) {
    std::fprintf(stderr, "selector %d, expected %d\n", N, expectedN);
    std::abort();
  }

  const Expected temperature = temperatureRead(text, skipSpaces(text, selector.end));
  const std::uint32_t expectedT =
      temperature.stores ? toBits(nearestBinary32(temperature.number)) : kNoTemperature;
  if (toBits(T) != expectedT) {
    std::fprintf(stderr, "temperature 0x%08X, expected 0x%08X for \"%s\"\n", toBits(T), expectedT,
                 temperature.number.c_str());
    std::abort();
  }

  // What neither read consumed is still there, character for character.
  std::string rest;
  for (int c = std::getc(in); c != EOF; c = std::getc(in)) {
    rest += static_cast<char>(c);
  }
  std::fclose(in);
  if (rest != text.substr(temperature.end)) {
    std::fprintf(stderr, "left %zu characters unread, expected %zu\n", rest.size(),
                 text.size() - temperature.end);
    std::abort();
  }
  return 0;
}
