// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// A WASI program that creates a file named "created" in its working
// directory, if its runtime lets it: the runner the WASI zip ships must not.
#include <cstdio>

int main() {
  std::FILE* file = std::fopen("created", "w");
  if (file == nullptr) {
    return 1;
  }
  std::fclose(file);
  return 0;
}
