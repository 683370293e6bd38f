# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Makes the sysroot of Debian's own packages of the point release's glibc
# for the target's architecture, once for every build of this tree
# (cmake/debian-sysroot.sh), so that every static program of a release
# holds one glibc, and defines temperatura_debian_sysroot(TARGET...), which
# builds targets against it. Sets the cache's TEMPERATURA_SYSROOT_DIR,
# which the notices read.
set(arch ${TEMPERATURA_DEBIAN_ARCH})
if(NOT arch)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
cmake_path(SET sysroot NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../build/sysroot/${arch}")
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/debian-sysroot.sh ${arch} ${sysroot} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "no sysroot for ${arch}: see the line above")
endif()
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
set(sysroot_compile_options --sysroot=${sysroot} -nostdinc ${includes})
set(sysroot_link_options --sysroot=${sysroot} -B${sysroot}/usr/lib/${multiarch}/ -L${sysroot}/usr/lib/${multiarch}
                         -L${sysroot}/lib/${multiarch})

function(temperatura_debian_sysroot)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE ${sysroot_compile_options})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE ${sysroot_link_options})
    endif()
  endforeach()
endfunction()
