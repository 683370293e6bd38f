# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# WASI (preview 1) for the CMake releases that do not know the system yet,
# which would say so on every configure: its programs are WebAssembly
# modules, named .wasm (cmake/wasm32-wasi.cmake says so for every release).
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
