// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Checks the reader: for each binary32 value v from 0 to FLT_MAX (or every
// STRIDE-th), with its upper neighbour v+ (infinity after FLT_MAX), the texts
// at and around their halfway point, each also with a leading minus:
//   v's shortest round-trip text and its 9-significant-digit text     -> v
//   the exact halfway point, every digit written out                  -> the even one
//   the largest binary64 below it and the smallest above, in full     -> v, v+
//   the halfway point minus and plus far less than a binary64 can tell -> v, v+
// A reader that rounds through binary64 first ties the last two the wrong
// way for half the values. Every expected value follows from how the text is
// made. The texts go through a file of the check's own, as standard input
// goes to the program; no end of the check leaves them behind.
// Usage: read_check [STRIDE] [--control=17-digits|--control=through-binary64] [--part=I/N]
//   A control reads with a faulty reader instead, to show that the check
//   fails and names the first input it fails on. --part=I/N checks the I-th
//   of N shares only, on one thread, for a check split across processes.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif
// WASI has neither a temporary folder nor process IDs, and its libc++ no
// std::filesystem.
#ifdef __wasi__
#include <random>
#else
#include <filesystem>
#endif

#include "bits.h"
#include "exact.h"
#include "reader.h"
#include "sweep.h"

namespace {

// Digits added past a halfway point's last one to move it by far less than
// half a binary64 ulp (16 or 17 digits) and less than the reader's kept 200.
constexpr int kTinyDigits = 40;
// Texts that go to the file at a time: 14 for each of 2048 values.
constexpr std::size_t kBatch = std::size_t{2048} * 14;
// The buffer of the texts' file: under Wine each refill of a small one is a
// slow call.
constexpr std::size_t kBuffer = std::size_t{1} << 20;
// The longest text: a sign, the digits of a decimal, kTinyDigits more, an
// exponent and a newline.
constexpr std::size_t kMaxText = 1 + exact::kMaxDigits + kTinyDigits + 8;

enum class Control : std::uint8_t { none, seventeenDigits, throughBinary64 };

// A faulty reader for the controls, given the text.
float controlRead(const std::string& text, Control control) {
  if (control == Control::throughBinary64) {
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
  }
  // Keeps the sign, the first 17 significant digits and the exponent.
  std::string digits;
  int scale = 0;  // the power of ten that the kept digits are multiplied by
  bool point = false;
  const char* p = text.c_str();
  const bool negative = *p == '-';
  for (p += negative ? 1 : 0; *p != '\0' && *p != 'e'; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    scale -= point ? 1 : 0;
    if (digits.empty() && *p == '0') {
      continue;
    }
    if (digits.size() < 17) {
      digits += *p;
    } else {
      ++scale;
    }
  }
  scale += *p == 'e' ? static_cast<int>(std::strtol(p + 1, nullptr, 10)) : 0;
  const std::string kept =
      (negative ? "-" : "") + (digits.empty() ? "0" : digits) + 'e' + std::to_string(scale);
  return std::strtof(kept.c_str(), nullptr);
}

// A name for a thread's file that no other check running beside it takes:
// in the system's temporary folder, by process ID; on WASI in the working
// directory, the one folder a runtime gives, by a random number.
std::string scratchName(unsigned thread) {
#ifdef __wasi__
  const std::string folder = ".";
  const std::string process = std::to_string(std::random_device{}());
#else
  const std::string folder = std::filesystem::temp_directory_path().string();
#ifdef _WIN32
  const std::string process = std::to_string(_getpid());
#else
  const std::string process = std::to_string(getpid());
#endif
#endif
  return folder + "/read_check_" + process + "_" + std::to_string(thread) + ".txt";
}

// A file for a thread's texts that no end of the check can leave behind:
// on POSIX and WASI its name is removed as soon as it is open, and Windows
// deletes it when it is closed ("D"), by the system if the check is stopped.
std::FILE* scratchFile(unsigned thread) {
  const std::string name = scratchName(thread);
#ifdef _WIN32
  std::FILE* file = std::fopen(name.c_str(), "w+bD");
#else
  std::FILE* file = std::fopen(name.c_str(), "w+b");
  if (file != nullptr) {
    std::remove(name.c_str());
  }
#endif
  if (file == nullptr || std::setvbuf(file, nullptr, _IOFBF, kBuffer) != 0) {
    std::fprintf(stderr, "read_check: cannot make %s\n", name.c_str());
    std::exit(2);
  }
  return file;
}

// One text and the bit pattern it must read as.
struct Case {
  std::uint32_t input;  // v, which the report names
  std::uint32_t expected;
};

// One thread's texts not yet read, and where they are written.
class Batch {
 public:
  explicit Batch(unsigned thread) : file_(scratchFile(thread)) {
    texts_.reserve(kBatch * kMaxText);
    cases_.reserve(kBatch);
  }
  ~Batch() { std::fclose(file_); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // Adds the text, and the same with a minus, both made by write(out),
  // which writes at most kMaxText characters and returns their end.
  template <class Write>
  void add(std::uint32_t input, std::uint32_t expected, Write write) {
    for (const bool negative : {false, true}) {
      char text[kMaxText];
      char* out = text;
      if (negative) {
        *out++ = '-';
      }
      out = write(out);
      *out++ = '\n';
      texts_.append(text, out);
      cases_.push_back({input, expected | (negative ? 0x80000000U : 0U)});
    }
  }
  [[nodiscard]] bool full() const { return cases_.size() >= kBatch; }

  // Reads every text as the program reads its temperature, and records the
  // failures.
  void check(Control control, sweep::Failures& failures, std::uint64_t& checked) {
    // The texts of an earlier, larger batch may follow these; no read
    // reaches them, since each text ends in a newline.
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(texts_.data(), 1, texts_.size(), file_) != texts_.size() ||
        std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
      std::fprintf(stderr, "read_check: cannot write its texts\n");
      std::exit(2);
    }
    std::size_t start = 0;
    for (const Case& c : cases_) {
      const std::size_t end = texts_.find('\n', start);
      float T = fromBits(0x7FC00123);  // a NaN that no text gives
      if (control == Control::none) {
        readTemperature(file_, T);
      } else {
        T = controlRead(texts_.substr(start, end - start), control);
      }
      if (toBits(T) != c.expected) {
        char wanted[16];
        char got[16];
        std::snprintf(wanted, sizeof wanted, "0x%08X", c.expected);
        std::snprintf(got, sizeof got, "0x%08X", toBits(T));
        failures.add(c.input, std::string(wanted) + " for " + texts_.substr(start, end - start),
                     got);
      }
      start = end + 1;
    }
    checked += cases_.size();
    texts_.clear();
    cases_.clear();
  }

 private:
  std::FILE* file_;
  std::string texts_;
  std::vector<Case> cases_;
};

// Writes a decimal's exponent, then the decimal as the reader's grammar has
// it: digits, then the exponent.
char* writeExponent(char* out, int exponent) {
  *out++ = 'e';
  return std::to_chars(out, out + 8, exponent).ptr;
}
char* writeDecimal(char* out, const exact::Decimal& d) {
  out = std::copy(d.digits, d.digits + d.count, out);
  return writeExponent(out, d.exponent);
}

// Writes the decimal d moved by far less than a unit in its last place: up,
// with zeros and a final 1 after it, or down, with its last digit
// decremented and 9s after it.
char* writeNudged(char* out, const exact::Decimal& d, bool up) {
  out = std::copy(d.digits, d.digits + d.count, out);
  if (up) {
    out = std::fill_n(out, kTinyDigits - 1, '0');
    *out++ = '1';
  } else {
    char* last = out;
    while (*--last == '0') {
      *last = '9';
    }
    --*last;
    out = std::fill_n(out, kTinyDigits, '9');
  }
  return writeExponent(out, d.exponent - kTinyDigits);
}

// Every text of v = m × 2^k (bit pattern `bits`) and its upper neighbour.
void addTexts(Batch& batch, std::uint32_t bits) {
  const std::uint32_t up = bits + 1;
  const float v = fromBits(bits);
  batch.add(bits, bits, [&](char* out) { return std::to_chars(out, out + 32, v).ptr; });
  batch.add(bits, bits, [&](char* out) {
    return std::to_chars(out, out + 32, v, std::chars_format::scientific, 8).ptr;
  });

  // The halfway point is (2m + 1) × 2^(k-1), across a binade's end too.
  const Binary32 value = decode(bits);
  const std::uint64_t halfM = (2 * std::uint64_t{value.m}) + 1;
  const int halfK = value.k - 1;
  const exact::Decimal half = exact::ofBinary(halfM, halfK);
  batch.add(bits, (bits & 1) == 0 ? bits : up, [&](char* out) { return writeDecimal(out, half); });
  batch.add(bits, bits, [&](char* out) { return writeNudged(out, half, false); });
  batch.add(bits, up, [&](char* out) { return writeNudged(out, half, true); });

  // The halfway point as a binary64 with 53 significant bits, and the
  // binary64 values on either side of it.
  int width = 0;
  while ((halfM >> width) != 0) {
    ++width;
  }
  const std::uint64_t m53 = halfM << (53 - width);
  const int k53 = halfK - (53 - width);
  const bool power = m53 == std::uint64_t{1} << 52;
  const exact::Decimal below =
      power ? exact::ofBinary((2 * m53) - 1, k53 - 1) : exact::ofBinary(m53 - 1, k53);
  const exact::Decimal above = exact::ofBinary(m53 + 1, k53);
  batch.add(bits, bits, [&](char* out) { return writeDecimal(out, below); });
  batch.add(bits, up, [&](char* out) { return writeDecimal(out, above); });
}

}  // namespace

int main(int argc, char* argv[]) {
  const sweep::Arguments args = sweep::arguments(
      argc, argv,
      "read_check [STRIDE] [--control=17-digits|--control=through-binary64] [--part=I/N]",
      {"--control=17-digits", "--control=through-binary64"});
  const sweep::Sample sample = args.sample;
  Control control = Control::none;
  if (args.control != nullptr && std::strcmp(args.control, "17-digits") == 0) {
    control = Control::seventeenDigits;
  } else if (args.control != nullptr && std::strcmp(args.control, "through-binary64") == 0) {
    control = Control::throughBinary64;
  }
  constexpr std::uint32_t kLargest = 0x7F7FFFFF;  // FLT_MAX; its upper neighbour is infinity

  // Under Wine the threads of one process wait for each other; parts run as
  // processes of one thread each instead.
  const unsigned threads = args.split ? 1 : sweep::threads();
  std::vector<sweep::Failures> failures(threads);
  std::vector<std::uint64_t> checked(threads);
  std::vector<std::unique_ptr<Batch>> batches;
  batches.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) {
    batches.push_back(std::make_unique<Batch>(t));
  }
  sweep::run(
      "read", sample.count, sample.stride,
      [&](unsigned t, std::uint32_t bits) {
        if (bits > kLargest) {
          return;
        }
        addTexts(*batches[t], bits);
        if (batches[t]->full()) {
          batches[t]->check(control, failures[t], checked[t]);
        }
      },
      threads, args.part);

  sweep::Failures all;
  std::uint64_t count = 0;
  for (unsigned t = 0; t < threads; ++t) {
    batches[t]->check(control, failures[t], checked[t]);
    all.merge(failures[t]);
    count += checked[t];
  }
  return sweep::verdict("read", count, "texts", all);
}
