# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Makes the sysroot of Debian's own packages of the point release's glibc
# for the target's architecture, once for this machine (cmake/debian-sysroot.sh,
# into TEMPERATURA_SYSROOT_CACHE), so that every static program of a release
# holds one glibc, and defines the interface library temperatura_sysroot:
# whatever links it is compiled and linked against that glibc. Sets the
# cache's TEMPERATURA_SYSROOT_DIR, which the notices read.
#
# temperatura_debian_sysroot(TARGET...) builds the targets against it: an
# executable links the interface library; a static library takes only its
# compile options, since its link options would reach every program that
# links the library (the unit tests, linked with this machine's GoogleTest).
#
# Where this machine's Debian release has no packages for the architecture,
# or its mirror does not hold them, the build uses the cross compiler's own
# glibc, and does not ship: the cache's TEMPERATURA_NOT_SHIPPED says why,
# for the suite's table and the release.
function(temperatura_debian_sysroot)
  get_target_property(compile_options temperatura_sysroot INTERFACE_COMPILE_OPTIONS)
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE temperatura_sysroot)
    elseif(compile_options)
      target_compile_options(${target} PRIVATE ${compile_options})
    endif()
  endforeach()
endfunction()

set(arch ${debian_arch})
if(NOT arch)
  message(FATAL_ERROR "no Debian architecture: the sysroot is made of Debian's packages")
endif()
# One machine, one copy of each sysroot: outside the tree, which the release
# clones afresh for its own checks.
if(DEFINED ENV{XDG_CACHE_HOME})
  set(cache_home $ENV{XDG_CACHE_HOME})
elseif(DEFINED ENV{HOME})
  set(cache_home $ENV{HOME}/.cache)
else()
  set(cache_home ${CMAKE_BINARY_DIR})
endif()
set(TEMPERATURA_SYSROOT_CACHE ${cache_home}/temperatura/sysroot CACHE PATH
    "Where the sysroots of Debian's glibc packages are kept, one per architecture and version")
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/debian-sysroot.sh ${arch} ${TEMPERATURA_SYSROOT_CACHE}
                RESULT_VARIABLE status OUTPUT_VARIABLE sysroot ERROR_VARIABLE said
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
if(status EQUAL 3)
  string(REGEX MATCH "[^\n]*$" said "${said}")  # the reason, its last line
  set(TEMPERATURA_NOT_SHIPPED "${said}; tested with the cross compiler's glibc" CACHE INTERNAL
      "Why this shipped preset is not shipped from this machine")
  set(TEMPERATURA_SHIPPED OFF CACHE BOOL "This build is one the release ships: check its packages" FORCE)
  set(TEMPERATURA_SYSROOT_DIR "" CACHE INTERNAL "The sysroot the program links against")
  message(STATUS "Not shipped: ${TEMPERATURA_NOT_SHIPPED}")
  add_library(temperatura_sysroot INTERFACE)
  return()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "no sysroot for ${arch}: ${said}")
endif()
if(said)
  message(STATUS "${said}")
endif()
unset(TEMPERATURA_NOT_SHIPPED CACHE)
set(TEMPERATURA_SYSROOT_DIR ${sysroot} CACHE INTERNAL "The sysroot the program links against")

# --sysroot alone is not enough: Debian's compilers look in their own
# folders first (a cross compiler in /usr/TRIPLET) for headers, the C
# library and the start files. So the standard folders are given by hand:
# the C++ library's and the compiler's own first, as the compiler lists
# them, then the sysroot's.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-multiarch OUTPUT_VARIABLE multiarch
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include OUTPUT_VARIABLE compiler_include
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v /dev/null OUTPUT_QUIET ERROR_VARIABLE searched
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "\n [^\n]*/c\\+\\+/[^\n]*" includes "${searched}")
list(TRANSFORM includes STRIP)
list(APPEND includes ${compiler_include} ${sysroot}/usr/include/${multiarch} ${sysroot}/usr/include)
list(TRANSFORM includes PREPEND "SHELL:-isystem ")
# The sysroot's path, which is this machine's cache, is left out of what
# the compiler writes (the debugging information of a program not yet
# stripped, and so the Build ID made from it): the same program is built
# wherever the cache is.
set(sysroot_compile_options --sysroot=${sysroot} -nostdinc ${includes} -ffile-prefix-map=${sysroot}=/sysroot)
set(sysroot_link_options --sysroot=${sysroot} -B${sysroot}/usr/lib/${multiarch}/ -L${sysroot}/usr/lib/${multiarch}
                         -L${sysroot}/lib/${multiarch})

# A target, not variables: whichever directory asks gets both lists.
add_library(temperatura_sysroot INTERFACE)
target_compile_options(temperatura_sysroot INTERFACE ${sysroot_compile_options})
target_link_options(temperatura_sysroot INTERFACE ${sysroot_link_options})
