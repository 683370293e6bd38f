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

// The first error met while writing standard output, or 0.
int outputError = 0;

// Pushes what is buffered to standard output, so that a program reading the
// dialogue through a pipe sees each prompt before it must answer.
void flushOutput() {
  errno = 0;
  if ((std::fflush(stdout) != 0 || std::ferror(stdout) != 0) && outputError == 0) {
    outputError = errno != 0 ? errno : EIO;
  }
}

}  // namespace

int main(int /*argc*/, char* /*argv*/[]) {
  int N = -1;
  float T = 0.0F;
  float Tgrad = 0.0F;
  float Tfaren = 0.0F;

  std::puts(" shemoitanet 1 tu temratura aris gradusebshi ");
  std::puts(" da 0 Temperatura aris farenheitebshi ");
  flushOutput();
  readSelector(stdin, N);
  std::printf("N= %d\n", N);

  std::puts(" shemoitanet Temperatura ");
  flushOutput();
  readTemperature(stdin, T);
  std::printf("T= %f\n", static_cast<double>(T));

  if (N == 0) {
    std::puts(" N=0 temperatura shemotanil iqna farenheitebshi ");
    std::puts(" gadamyavs gradusebshi ");
    Tgrad = farenToGrad(T);
    std::printf(" Temperatura gradusebshi = %f", static_cast<double>(Tgrad));
  } else {
    std::puts(" N=1 temperatura shemotanil iqna gradusebshi ");
    std::puts(" gadamyavs farenheitebshi ");
    Tfaren = gradToFaren(T);
    std::printf(" Temperatura farenheitebshi = %f", static_cast<double>(Tfaren));
  }

  // A result that never reached its reader is a failure, not a success.
  flushOutput();
  if (outputError != 0) {
    std::fprintf(stderr, "temperatura: cannot write standard output: %s\n",
                 std::strerror(outputError));
    return 1;
  }
  return 0;
}
