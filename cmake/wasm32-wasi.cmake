# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# One WebAssembly program for any WASI (preview 1) runtime, built by
# Debian's clang against its wasi-libc and libc++ (wasi-libc,
# libc++-dev-wasm32, libclang-rt-dev-wasm32, lld, llvm). The tests run it under
# node's WASI module, through tests/wasi-run.mjs.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# The programs are .wasm files, and WASI is set, whichever platform file
# this CMake release takes: its own, where it has one, or Platform/WASI.cmake.
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX_C .wasm)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# wasm-ld reads only archives with an index of WebAssembly symbols, which
# LLVM's ar writes and GNU ar does not (Debian's package llvm).
find_program(CMAKE_AR llvm-ar REQUIRED)
find_program(CMAKE_RANLIB llvm-ranlib REQUIRED)
# WASI's libc++ is built without exceptions, which WebAssembly's
# preview 1 runtimes do not all have.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TEMPERATURA_NODE node REQUIRED)
# The tests' own programs read and write files in their working directory.
set(CMAKE_CROSSCOMPILING_EMULATOR ${TEMPERATURA_NODE} ${CMAKE_CURRENT_LIST_DIR}/../tests/wasi-run.mjs --dir)
