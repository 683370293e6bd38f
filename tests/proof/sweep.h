// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// What the checks over binary32 values share, so that all of them see the
// inputs the same way: a sweep over every bit pattern, or every STRIDE-th,
// or one part of them, split across all cores with progress on standard
// error; the digest's terms and tallies; the record of failures and the
// verdict line, after the C library that ran; and the arguments they take.
// Used by the digest, the exhaustive check against MPFR, and the printer
// and reader checks.
#ifndef TEMPERATURA_SWEEP_H
#define TEMPERATURA_SWEEP_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// WASI (preview 1) has no threads: there a sweep runs on the calling one.
#ifndef __wasi__
#include <thread>
#endif

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

// glibc says which version of it runs the check, static or shared.
#ifdef __GLIBC__
#include <gnu/libc-version.h>
#endif

#include "bits.h"

namespace sweep {

// One term of the order-free digest of the two results for one input. Every
// NaN counts as one: no text the reader accepts gives a NaN, and targets (and
// MPFR, which keeps no NaN sign) spell its sign and payload differently.
inline std::uint64_t digestTerm(std::uint32_t input, float faren, float grad) {
  auto canonical = [](float f) -> std::uint64_t {
    const std::uint32_t bits = toBits(f);
    return f != f ? 0x7FC00000U : bits;
  };
  // splitmix64's finaliser spreads every input bit over the whole word.
  std::uint64_t z = (canonical(faren) << 32 | canonical(grad)) ^
                    (static_cast<std::uint64_t>(input) * 0x9E3779B97F4A7C15U);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9U;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBU;
  return z ^ (z >> 31);
}

// The digest is also kept for each 64th of the inputs, by their top six
// bits, so that a digest that differs names the inputs where it does.
constexpr unsigned kParts = 64;
constexpr unsigned kPartShift = 26;

// What one worker thread adds up, on cache lines of its own so that the
// threads do not slow each other down.
struct alignas(64) Tally {
  std::uint64_t digest = 0;
  std::uint64_t mismatches = 0;
  std::uint64_t parts[kParts] = {};

  void add(std::uint32_t input, std::uint64_t term) {
    digest += term;
    parts[input >> kPartShift] += term;
  }
};

// The sums of the threads' tallies.
inline Tally total(const std::vector<Tally>& tallies) {
  Tally sum;
  for (const Tally& t : tallies) {
    sum.digest += t.digest;
    sum.mismatches += t.mismatches;
    for (unsigned i = 0; i < kParts; ++i) {
      sum.parts[i] += t.parts[i];
    }
  }
  return sum;
}

// The failures one thread met: how many, and the smallest failing input
// with what was expected of it and what came.
struct Failures {
  std::uint64_t count = 0;
  std::uint32_t first = UINT32_MAX;
  std::string expected;
  std::string actual;

  void add(std::uint32_t bits, const std::string& wanted, const std::string& got) {
    ++count;
    if (bits <= first) {
      first = bits;
      expected = wanted;
      actual = got;
    }
  }
  void merge(const Failures& other) {
    count += other.count;
    if (other.count != 0 && other.first <= first) {
      first = other.first;
      expected = other.expected;
      actual = other.actual;
    }
  }
};

// Prints the verdict of a check of `count` things (values, texts); returns
// the exit status.
inline int verdict(const char* what, std::uint64_t count, const char* things, const Failures& f) {
#ifdef __GLIBC__
  // The C library whose printf and strtof were checked, as it says itself.
  std::printf("C library: glibc %s\n", gnu_get_libc_version());
#endif
  std::printf("%s: %llu %s, %llu mismatches\n", what, static_cast<unsigned long long>(count),
              things, static_cast<unsigned long long>(f.count));
  if (f.count == 0) {
    return 0;
  }
  std::printf("first mismatch at input 0x%08X: expected %s, got %s\n", f.first, f.expected.c_str(),
              f.actual.c_str());
  return 1;
}

// Inputs are handed out in chunks of this many consecutive steps: small
// enough to balance the cores, large enough that handing out costs nothing.
constexpr std::uint64_t kChunk = 1U << 16;

// Which inputs a sweep visits: k * stride mod 2^32 for k < count.
struct Sample {
  std::uint32_t stride;
  std::uint64_t count;
};

// Ends a check given an argument it does not understand: one line naming
// the argument (none for "" when one is missing), the usage line, and
// status 2, before any work starts.
[[noreturn]] inline void refuse(const char* argument, const char* usage) {
  if (*argument != '\0') {
    std::fprintf(stderr, "not understood: \"%s\"\n", argument);
  }
  std::fprintf(stderr, "usage: %s\n", usage);
  std::exit(2);
}

// Reads the decimal number that text starts with into value and moves text
// past it; false if it starts with no digit or the number exceeds 2^32 - 1.
inline bool readNumber(const char*& text, std::uint32_t& value) {
  std::uint64_t v = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    if (v > UINT32_MAX) {
      return false;
    }
  }
  if (p == text) {
    return false;
  }
  value = static_cast<std::uint32_t>(v);
  text = p;
  return true;
}

// Every input for no text; for a stride given in decimal, every stride-th,
// made odd so that the sample meets every low-bit pattern. Anything but a
// positive number is refused.
inline Sample sample(const char* text, const char* usage) {
  std::uint32_t stride = 1;
  if (text != nullptr) {
    const char* p = text;
    if (!readNumber(p, stride) || *p != '\0' || stride == 0) {
      refuse(text, usage);
    }
  }
  stride |= 1U;
  return {stride, (std::uint64_t{1} << 32) / stride};
}

// The number of worker threads: one per core.
#ifdef __wasi__
inline unsigned threads() { return 1; }
#else
inline unsigned threads() { return std::max(1U, std::thread::hardware_concurrency()); }
#endif

// The share of a sweep that one process takes when a check is split across
// processes: the chunks whose number is `index` modulo `count`.
struct Part {
  std::uint32_t index = 0;
  std::uint32_t count = 1;
};

// The arguments every check takes: [STRIDE] [--control[=KIND]] [--part=I/N].
struct Arguments {
  Sample sample;
  Part part;
  bool split = false;             // --part was given
  const char* control = nullptr;  // KIND, "" for a bare --control, or none
};

// Reads the arguments, refusing any but one stride, one --part=I/N with
// 0 <= I < N, and the --control arguments named in `controls`, each written
// whole ("--control", "--control=KIND").
inline Arguments arguments(int argc, char* argv[], const char* usage,
                           const std::vector<std::string>& controls) {
  Arguments a;
  const char* stride = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--part=", 7) == 0 && !a.split) {
      const char* p = arg + 7;
      if (!readNumber(p, a.part.index) || *p++ != '/' || !readNumber(p, a.part.count) ||
          *p != '\0' || a.part.index >= a.part.count) {
        refuse(arg, usage);
      }
      a.split = true;
    } else if (std::strncmp(arg, "--control", 9) == 0 && a.control == nullptr &&
               std::find(controls.begin(), controls.end(), arg) != controls.end()) {
      a.control = arg[9] == '=' ? arg + 10 : "";
    } else if (arg[0] != '-' && stride == nullptr) {
      stride = arg;
    } else {
      refuse(arg, usage);
    }
  }
  a.sample = sample(stride, usage);
  return a;
}

// Calls work(thread, input) for input = k * stride mod 2^32, k < count, in
// the part's chunks, on `workers` threads (by default one per core); an odd
// stride visits count distinct inputs. `thread` indexes per-thread state in
// [0, workers).
template <class Work>
void run(const char* what, std::uint64_t count, std::uint32_t stride, Work work,
         unsigned workers = threads(), Part share = {}) {
  const auto chunks = static_cast<std::uint32_t>((count + kChunk - 1) / kChunk);
  auto sweepChunk = [&](unsigned t, std::uint32_t chunk) {
    if (chunk % share.count != share.index) {
      return;
    }
    const std::uint64_t first = chunk * kChunk;
    const std::uint64_t last = std::min(first + kChunk, count);
    for (std::uint64_t k = first; k < last; ++k) {
      work(t, static_cast<std::uint32_t>(k * stride));
    }
  };

  // A live line on a terminal; a line per tenth in a log.
  const bool live = isatty(2) != 0;
  std::uint32_t reportedTenths = 0;
  auto report = [&](std::uint32_t d) {
    if (live) {
      std::fprintf(stderr, "\r%s: %5.1f%%", what, 100.0 * d / chunks);
    } else {
      for (; reportedTenths < std::uint64_t{10} * d / chunks; ++reportedTenths) {
        std::fprintf(stderr, "%s: %u%%\n", what, 10 * (reportedTenths + 1));
      }
    }
  };
#ifdef __wasi__
  (void)workers;
  for (std::uint32_t chunk = 0; chunk < chunks; ++chunk) {
    sweepChunk(0, chunk);
    report(chunk + 1);
  }
#else
  // Chunks, not inputs, are counted: 32-bit atomics are lock-free on every
  // target, 64-bit ones need a library on some 32-bit ones.
  std::atomic<std::uint32_t> next{0};
  std::atomic<std::uint32_t> done{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < workers; ++t) {
    pool.emplace_back([&, t] {
      for (std::uint32_t chunk = next.fetch_add(1); chunk < chunks; chunk = next.fetch_add(1)) {
        sweepChunk(t, chunk);
        done.fetch_add(1);
      }
    });
  }
  for (;;) {
    const std::uint32_t d = done.load();
    report(d);
    if (d == chunks) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  for (std::thread& th : pool) {
    th.join();
  }
#endif
  if (live) {
    std::fputc('\n', stderr);
  }
}

}  // namespace sweep

#endif
