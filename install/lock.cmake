# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The lock by which the installs and uninstalls of one build take turns,
# copied into the build beside uninstall.cmake, which includes it, as
# log.cmake does.
cmake_policy(VERSION 3.25)

# How long an install or uninstall waits for another of this build to end.
set(install_lock_wait_seconds 300)
# CMake's own wait (file(LOCK) with a TIMEOUT) tries once a second; this
# one tries every twentieth of a second.
set(install_lock_tries_a_second 20)

# Takes BUILD's lock, held until this process ends, or fails saying why.
function(install_lock build)
  math(EXPR tries "${install_lock_wait_seconds} * ${install_lock_tries_a_second}")
  foreach(try RANGE ${tries})
    file(LOCK "${build}/install.lock" GUARD PROCESS TIMEOUT 0 RESULT_VARIABLE locked)
    if(NOT locked STREQUAL "Timeout reached")
      break()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.05)
  endforeach()
  if(NOT locked EQUAL 0)
    message(FATAL_ERROR "cannot take the lock ${build}/install.lock of this build's installs: ${locked}")
  endif()
endfunction()
