// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// temperatura: asks in which scale a temperature is given, reads it, and
// prints it converted to the other scale. One fixed dialogue per run.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "conversion.h"
#include "reader.h"

static_assert(INT_MAX == 2147483647, "the selector is a 32-bit int, printed with %d");

namespace {

// The cause of the first write to standard output that failed, or 0.
int outputError = 0;

// Runs one of the C library's output calls, which return a negative value
// on failure, and keeps the cause of the first that fails. It is taken at
// once: a later flush may find nothing left to write, and so no cause to
// give, though the stream stays in error.
template <typename Write>
void checked(Write write) {
  errno = 0;
  if (write() < 0 && outputError == 0) {
    outputError = errno != 0 ? errno : EIO;
  }
}

// Line output: the text, then a newline.
void line(const char* text) {
  checked([text] { return std::puts(text); });
}

// Pushes what is buffered to standard output, so that a program reading the
// dialogue through a pipe sees each prompt before it must answer.
void flushOutput() {
  checked([] { return std::fflush(stdout); });
}

}  // namespace

int main(int /*argc*/, char* /*argv*/[]) {
  int N = -1;
  float T = 0.0F;
  float Tgrad = 0.0F;
  float Tfaren = 0.0F;

  line(" shemoitanet 1 tu temratura aris gradusebshi ");
  line(" da 0 Temperatura aris farenheitebshi ");
  flushOutput();
  readSelector(stdin, N);
  checked([&] { return std::printf("N= %d\n", N); });

  line(" shemoitanet Temperatura ");
  flushOutput();
  readTemperature(stdin, T);
  checked([&] { return std::printf("T= %f\n", static_cast<double>(T)); });

  if (N == 0) {
    line(" N=0 temperatura shemotanil iqna farenheitebshi ");
    line(" gadamyavs gradusebshi ");
    Tgrad = farenToGrad(T);
    checked(
        [&] { return std::printf(" Temperatura gradusebshi = %f", static_cast<double>(Tgrad)); });
  } else {
    line(" N=1 temperatura shemotanil iqna gradusebshi ");
    line(" gadamyavs farenheitebshi ");
    Tfaren = gradToFaren(T);
    checked([&] {
      return std::printf(" Temperatura farenheitebshi = %f", static_cast<double>(Tfaren));
    });
  }

  // A result that never reached its reader is a failure, not a success.
  // Every output call above reports its own failure, so the stream's error
  // flag cannot be set without one.
  flushOutput();
  if (outputError != 0) {
    std::fprintf(stderr, "temperatura: cannot write standard output: %s\n",
                 std::strerror(outputError));
    return 1;
  }
  return 0;
}
