# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Cross build for a Debian Linux architecture with Debian's cross compiler;
# tests run under qemu-user, which finds the target's C library in the sysroot.
# A preset names the target in five cache variables:
#   TEMPERATURA_TRIPLET      the GNU triplet, which names the compiler
#   TEMPERATURA_PROCESSOR    the processor, as CMAKE_SYSTEM_PROCESSOR
#   TEMPERATURA_EMULATOR     the qemu-user program that runs the target's code
#   TEMPERATURA_DEBIAN_ARCH  Debian's name for the architecture, for the packages
#   TEMPERATURA_SYSROOT      where the C library comes from: this, Debian's
#                            own packages of this machine's glibc version
#                            (cmake/debian-sysroot.sh); newest, the newest
#                            such packages of the architecture, for a port
#                            whose archive lacks this version and so links
#                            the C library dynamically; or cross, the cross
#                            compiler's own /usr/TRIPLET, for an architecture
#                            that Debian's release does not have
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TEMPERATURA_TRIPLET TEMPERATURA_PROCESSOR TEMPERATURA_EMULATOR
                                         TEMPERATURA_DEBIAN_ARCH TEMPERATURA_SYSROOT)
foreach(name IN LISTS CMAKE_TRY_COMPILE_PLATFORM_VARIABLES)
  if(NOT ${name})
    message(FATAL_ERROR "${name} is not set: use one of the linux-* presets")
  endif()
endforeach()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${TEMPERATURA_PROCESSOR})

set(CMAKE_C_COMPILER ${TEMPERATURA_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TEMPERATURA_TRIPLET}-g++)

if(TEMPERATURA_SYSROOT MATCHES "^(this|newest)$")
  # One sysroot for every build of this tree for the architecture, made
  # once; not in the try-compile projects, which only use it.
  cmake_path(SET sysroot NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../build/sysroot/${TEMPERATURA_DEBIAN_ARCH}")
  get_property(trying GLOBAL PROPERTY IN_TRY_COMPILE)
  if(NOT trying)
    execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/debian-sysroot.sh ${TEMPERATURA_DEBIAN_ARCH}
                            ${TEMPERATURA_SYSROOT} ${sysroot}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "no sysroot for ${TEMPERATURA_DEBIAN_ARCH}: see the line above")
    endif()
  endif()
  # --sysroot alone is not enough: Debian's cross compiler looks in its own
  # /usr/TRIPLET first, for headers, the C library and the start files. So
  # the standard folders are given by hand, the C++ library's and the
  # compiler's own first, as the compiler lists them, then the sysroot's.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-multiarch OUTPUT_VARIABLE multiarch
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include OUTPUT_VARIABLE compiler_include
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v /dev/null OUTPUT_QUIET ERROR_VARIABLE searched
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "\n [^\n]*/c\\+\\+/[^\n]*" cxx_includes "${searched}")
  list(TRANSFORM cxx_includes STRIP)
  set(c_includes ${compiler_include} ${sysroot}/usr/include/${multiarch} ${sysroot}/usr/include)
  set(cxx_includes ${cxx_includes} ${c_includes})
  list(TRANSFORM c_includes PREPEND "-isystem ")
  list(TRANSFORM cxx_includes PREPEND "-isystem ")
  list(JOIN c_includes " " c_includes)
  list(JOIN cxx_includes " " cxx_includes)
  set(CMAKE_C_FLAGS_INIT "--sysroot=${sysroot} -nostdinc ${c_includes}")
  set(CMAKE_CXX_FLAGS_INIT "--sysroot=${sysroot} -nostdinc ${cxx_includes}")
  set(CMAKE_EXE_LINKER_FLAGS_INIT
      "--sysroot=${sysroot} -B${sysroot}/usr/lib/${multiarch}/ -L${sysroot}/usr/lib/${multiarch} -L${sysroot}/lib/${multiarch}")
elseif(TEMPERATURA_SYSROOT STREQUAL "cross")
  set(sysroot /usr/${TEMPERATURA_TRIPLET})
else()
  message(FATAL_ERROR "TEMPERATURA_SYSROOT is ${TEMPERATURA_SYSROOT}: this, newest or cross")
endif()

# The notices read it to tell which package a linked file came from.
set(TEMPERATURA_SYSROOT_DIR ${sysroot} CACHE INTERNAL "The sysroot the build links against")
set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${TEMPERATURA_EMULATOR} -L ${sysroot})
