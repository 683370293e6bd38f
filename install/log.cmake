# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Included by `cmake --install` before its first file: keeps the build's
# install log, LOG_DIR/install_log.txt, from which uninstall.cmake removes
# what the installs wrote and nothing else. Each install rule is wrapped in
# install_log_writing(PATH) and install_log_wrote(PATH), PATH the file's
# destination (relative to the prefix, or absolute), which hand the path,
# as the kernel writes it, to the program IDENTITY (identity.cpp beside
# this file). It makes the file's missing folders and logs it, a line each:
#   making PATH                   a folder it is about to make
#   writing PATH                  a file the install is about to write
#   folder ID PATH                a folder just made, or on a written file's way, as found then
#   wrote ID SHA256 PATH          a file the install has written, and what it holds
#   removed PATH                  what an uninstall that kept the log removed
# ID being the object's device, inode, owner and birth time (0 where the
# file system keeps none), and each PATH with DESTDIR in front, relative
# paths the caller's, the links and `..` on its way resolved as the kernel
# resolves them. The log only grows,
# by one write a step, so a stop at any point, kill -9 included, leaves
# every line before it whole and nothing beside it. The installs and
# uninstalls of one build take turns, by a lock held until the process ends.
cmake_policy(VERSION 3.25)

# CMake would take a ~ that no shell expanded for the home folder, and the
# user meant another: a folder named by a path of its own is asked for.
foreach(given IN ITEMS "$ENV{DESTDIR}" "${CMAKE_INSTALL_PREFIX}")
  if(given MATCHES "^~")
    message(FATAL_ERROR "the install's DESTDIR or prefix, ${given}, begins with a ~ that no shell "
                        "expanded: give the folder's whole path (\$HOME/... for your home folder)")
  endif()
endforeach()

set(install_log "${LOG_DIR}/install_log.txt")
# The lock and the log are the build's owner's from the start, even in an
# install as root (sudo), so that the owner may install again without root;
# the uninstall of a root install needs root all the same, to remove its files.
execute_process(COMMAND "${IDENTITY}" own "${LOG_DIR}" install.lock install_log.txt RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot keep the install's log in ${LOG_DIR}")
endif()
include("${LOG_DIR}/install-lock.cmake")
install_lock("${LOG_DIR}")
# A file that holds our bytes already is written again all the same: its
# entry then says this install wrote it, and it is this install's to remove.
set(ENV{CMAKE_INSTALL_ALWAYS} 1)
# CMake's own list of the install is not read; the uninstall removes it.
file(REMOVE "${LOG_DIR}/install_manifest.txt")

# Sets OUT to where the kernel writes DESTINATION, GIVEN to the path CMake
# writes it by (DESTDIR and the prefix joined, unresolved), and MADE to the folders
# (a line each, as a path may hold a `;`) that writing it makes, those a
# `..` passes through among them. As file(INSTALL) does, a relative
# prefix or DESTDIR is the caller's folder's (CMAKE_CURRENT_SOURCE_DIR in
# an install), DESTDIR goes in front of the whole absolute path, and a
# backslash separates names. An existing folder is resolved through its
# links; a name that does not exist yet is made as a real folder, so a
# `..` after it goes back to where it was made. The last name is not
# resolved: CMake writes a file in place of a link there.
function(install_log_path destination out made given)
  set(path "${destination}")
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${CMAKE_INSTALL_PREFIX}/${path}")
  endif()
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  set(path "$ENV{DESTDIR}${path}")
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "\\" "/" rest "${path}")
  if(rest MATCHES "\n")
    message(FATAL_ERROR "cannot install to a path with a newline in it, as the install log "
                        "holds a path a line: ${rest}")
  endif()
  set(${given} "${rest}" PARENT_SCOPE)
  set(real "")
  set(folders "")
  while(NOT rest STREQUAL "")
    string(FIND "${rest}" "/" slash)
    if(slash EQUAL -1)
      set(name "${rest}")
      set(rest "")
    else()
      string(SUBSTRING "${rest}" 0 ${slash} name)
      math(EXPR slash "${slash} + 1")
      string(SUBSTRING "${rest}" ${slash} -1 rest)
    endif()
    if(name STREQUAL "" OR name STREQUAL ".")
      continue()
    elseif(name STREQUAL "..")
      string(FIND "${real}" "/" slash REVERSE)
      if(slash GREATER_EQUAL 0)
        string(SUBSTRING "${real}" 0 ${slash} real)
      endif()
      continue()
    endif()
    set(next "${real}/${name}")
    if(IS_SYMLINK "${next}" AND NOT rest STREQUAL "")
      file(REAL_PATH "${next}" next)
    elseif(NOT EXISTS "${next}" AND NOT rest STREQUAL "")
      string(APPEND folders "${next}\n")
    endif()
    set(real "${next}")
  endwhile()
  set(${out} "${real}" PARENT_SCOPE)
  set(${made} "${folders}" PARENT_SCOPE)
endfunction()

# Makes the folders that writing DESTINATION needs, and logs the file.
function(install_log_writing destination)
  install_log_path("${destination}" path folders given)
  execute_process(COMMAND "${IDENTITY}" writing "${install_log}" "${path}" "${folders}" "${given}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the install stops before writing ${path}")
  endif()
endfunction()

# Logs what DESTINATION, just written, is and holds.
function(install_log_wrote destination)
  install_log_path("${destination}" path folders given)
  execute_process(COMMAND "${IDENTITY}" wrote "${CMAKE_COMMAND}" "${install_log}" "${path}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the install stops after writing ${path}, which the log does not hold")
  endif()
endfunction()
