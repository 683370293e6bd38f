# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Cross build for a Debian Linux architecture with Debian's cross compiler;
# tests run under qemu-user, which finds the target's C library in its sysroot.
# A preset names the target in three cache variables:
#   TEMPERATURA_DEBIAN_ARCH  Debian's name for the architecture
#   TEMPERATURA_PROCESSOR    the processor, as CMAKE_SYSTEM_PROCESSOR
#   TEMPERATURA_EMULATOR     the qemu-user program that runs the target's code
# The GNU triplet, which names Debian's cross compiler, is Debian's own
# answer for the architecture (dpkg-architecture), not a fourth name for it.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TEMPERATURA_DEBIAN_ARCH TEMPERATURA_PROCESSOR TEMPERATURA_EMULATOR)
foreach(name IN LISTS CMAKE_TRY_COMPILE_PLATFORM_VARIABLES)
  if(NOT ${name})
    message(FATAL_ERROR "${name} is not set: use one of the linux-* presets")
  endif()
endforeach()
execute_process(COMMAND dpkg-architecture -a${TEMPERATURA_DEBIAN_ARCH} -qDEB_HOST_GNU_TYPE
                OUTPUT_VARIABLE TEMPERATURA_TRIPLET OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT TEMPERATURA_TRIPLET)
  message(FATAL_ERROR "dpkg-architecture (Debian's dpkg-dev) gives no triplet for ${TEMPERATURA_DEBIAN_ARCH}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${TEMPERATURA_PROCESSOR})

set(CMAKE_C_COMPILER ${TEMPERATURA_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TEMPERATURA_TRIPLET}-g++)

set(sysroot /usr/${TEMPERATURA_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${TEMPERATURA_EMULATOR} -L ${sysroot})
