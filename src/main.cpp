// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// temperatura: asks in which scale a temperature is given, reads it, and
// prints it converted to the other scale. One fixed dialogue per run.
#include <climits>
#include <cstdio>
#include <cstring>

#include "conversion.h"
#include "output.h"
#include "reader.h"

static_assert(INT_MAX == 2147483647, "the selector is a 32-bit int, printed with %d");

int main(int /*argc*/, char* /*argv*/[]) {
  int N = -1;
  float T = 0.0F;
  float Tgrad = 0.0F;
  float Tfaren = 0.0F;

  // Each flush before a read lets a program reading the dialogue through a
  // pipe see the prompt before it must answer.
  line(" shemoitanet 1 tu temratura aris gradusebshi ");
  line(" da 0 Temperatura aris farenheitebshi ");
  flushOutput();
  readSelector(stdin, N);
  number("N= %d\n", N);

  line(" shemoitanet Temperatura ");
  flushOutput();
  readTemperature(stdin, T);
  number("T= %f\n", static_cast<double>(T));

  if (N == 0) {
    line(" N=0 temperatura shemotanil iqna farenheitebshi ");
    line(" gadamyavs gradusebshi ");
    Tgrad = farenToGrad(T);
    number(" Temperatura gradusebshi = %f", static_cast<double>(Tgrad));
  } else {
    line(" N=1 temperatura shemotanil iqna gradusebshi ");
    line(" gadamyavs farenheitebshi ");
    Tfaren = gradToFaren(T);
    number(" Temperatura farenheitebshi = %f", static_cast<double>(Tfaren));
  }

  // A result that never reached its reader is a failure, not a success.
  const int outputError = flushOutput();
  if (outputError != 0) {
    std::fprintf(stderr, "temperatura: cannot write standard output: %s\n",
                 std::strerror(outputError));
    return 1;
  }
  return 0;
}
