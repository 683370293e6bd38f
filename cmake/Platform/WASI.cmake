# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# WASI (preview 1) for the CMake releases that do not know the system yet:
# its programs are WebAssembly modules, named .wasm.
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
