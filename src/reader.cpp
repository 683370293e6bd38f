// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// A scanner for the decimal grammar of the converter's two prompts. It
// collects a bounded number of significant digits into a Decimal, which
// decimal.cpp rounds.
#include "reader.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include "decimal.h"
#include "ready.h"

// getc_unlocked is POSIX, which declares it in <stdio.h> alone.
#include <stdio.h>  // NOLINT(modernize-deprecated-headers)

namespace {

// A selector typed beyond the int range saturates; its magnitude stops
// growing here, one past INT_MAX, so any number of digits is read safely.
constexpr long long kSelectorLimit = static_cast<long long>(INT_MAX) + 1;

// An exponent typed stops growing here; with digits counted into it as well,
// the sum stays exact for any input shorter than 10^17 characters.
constexpr long long kExponentLimit = 100'000'000'000'000'000;

bool isSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

int nextUnlocked(std::FILE* in) {
#ifdef _WIN32
  return _getc_nolock(in);
#else
  return getc_unlocked(in);
#endif
}

// What a read that gave EOF leaves: the end of input, or the next
// character. A read interrupted by a signal (a stop and continue, where a
// receive timeout is set) and a stream left non-blocking that has nothing
// yet are no end of input: the one is read again, the other waited on. The
// read that failed took nothing, so nothing is lost. Kept out of line, so
// that the call in next adds no work to a character's path.
[[gnu::noinline, gnu::cold]] int afterEof(std::FILE* in) {
  int c = EOF;
  while (c == EOF && std::ferror(in) != 0 &&
         (errno == EINTR || (notReady(errno) && waitReady(fileno(in), false)))) {
    std::clearerr(in);
    c = nextUnlocked(in);
  }
  return c;
}

// The next character of the stream, or EOF. The program has one thread, so
// the stream's lock, which getc takes on every call, is left alone: reading
// without it halves the time a long number takes.
int next(std::FILE* in) {
  const int c = nextUnlocked(in);
  return c != EOF ? c : afterEof(in);
}

// Returns the first character after white space, or EOF. A stream that has
// already met its end or an error is final: a terminal gives no second Ctrl-D.
// The C libraries built for here keep that themselves (glibc since 2.28, and
// Windows'), so no test can fail without this check; it is for those whose
// end of input is not sticky, as glibc's was before.
int skipSpace(std::FILE* in) {
  if (std::feof(in) != 0 || std::ferror(in) != 0) {
    return EOF;
  }
  int c = next(in);
  while (isSpace(c)) {
    c = next(in);
  }
  return c;
}

void unread(int c, std::FILE* in) {
  if (c != EOF) {
    std::ungetc(c, in);
  }
}

// Reads digits with at most one point into d, from the look-ahead c on, and
// leaves c at the first character after them. Zeros before the first
// non-zero digit are not stored, and move the exponent where they follow
// the point; digits past the kept ones are not stored either, and move it
// where they come before the point. Returns whether there was a digit.
bool readSignificand(std::FILE* in, int& c, Decimal& d) {
  bool sawDigit = false;
  bool sawPoint = false;
  for (;;) {
    if (c == '.' && !sawPoint) {
      sawPoint = true;
    } else if (!isDigit(c)) {
      return sawDigit;
    } else if (d.count < kKeptDigits) {
      sawDigit = true;
      if (d.count != 0 || c != '0') {
        d.digits[d.count++] = static_cast<char>(c);
      }
      d.exponent -= sawPoint ? 1 : 0;
    } else {
      // Past the kept digits only two facts count: whether one of them is
      // not 0, and how many stand before the point. A long number spends
      // its time here, so the run has a loop of its own, which leaves c at
      // the character after it.
      long long dropped = 0;
      int nonZero = 0;
      for (; isDigit(c); c = next(in)) {
        nonZero |= c ^ '0';
        ++dropped;
      }
      d.droppedNonZero = d.droppedNonZero || nonZero != 0;
      d.exponent += sawPoint ? 0 : dropped;
      continue;
    }
    c = next(in);
  }
}

// Takes an optional sign at c, leaving c at the character after it; true
// for a minus.
bool readSign(std::FILE* in, int& c) {
  const bool negative = c == '-';
  if (negative || c == '+') {
    c = next(in);
  }
  return negative;
}

// Reads an exponent after its letter c, saturating, and leaves c at the first
// character after it. With no digit, the letter and sign are dropped and 0 returned.
long long readExponent(std::FILE* in, int& c) {
  c = next(in);
  const bool negative = readSign(in, c);
  long long exponent = 0;
  for (; isDigit(c); c = next(in)) {
    if (exponent < kExponentLimit) {
      exponent = exponent * 10 + (c - '0');
    }
  }
  return negative ? -exponent : exponent;
}

}  // namespace

void readSelector(std::FILE* in, int& N) {
  int c = skipSpace(in);

  // Step 1: an optional sign, consumed even when no digit follows.
  const bool negative = readSign(in, c);
  if (!isDigit(c)) {
    unread(c, in);
    return;
  }

  // Step 2: the digits, saturating.
  long long magnitude = 0;
  for (; isDigit(c); c = next(in)) {
    if (magnitude <= kSelectorLimit) {
      magnitude = magnitude * 10 + (c - '0');
    }
  }
  unread(c, in);

  if (negative) {
    N = magnitude >= kSelectorLimit ? INT_MIN : static_cast<int>(-magnitude);
  } else {
    N = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
  }
}

void readTemperature(std::FILE* in, float& T) {
  int c = skipSpace(in);

  // Step 1: an optional sign, consumed even when no digit follows.
  const bool negative = readSign(in, c);

  // Step 2: the significand; a lone sign or point stays consumed.
  Decimal d;
  if (!readSignificand(in, c, d)) {
    unread(c, in);
    return;
  }

  // Step 3: an optional exponent; a letter or sign with no digit is dropped.
  if (c == 'e' || c == 'E') {
    d.exponent += readExponent(in, c);
  }
  unread(c, in);

  // Step 4: round.
  const float value = toFloat(d);
  T = negative ? -value : value;
}
