# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Run by `cmake --install` before it copies a file: adds to the build's two
# lists, in LISTS_DIR, each of the FILES that the install is about to write
# (relative to the prefix, or absolute) and each folder it is about to make,
# by the absolute path it writes to, DESTDIR included, so that
# uninstall.cmake removes those and nothing else, run from any folder. Each
# install from the build adds to the lists until the uninstall removes
# them. A path is one line of a list and never a CMake list, which would
# split it at a ';' (and after a '[', at none).
cmake_policy(VERSION 3.25)

# Sets OUT to the absolute path that the install writes DESTINATION to. As
# file(INSTALL) does, a relative prefix or DESTDIR is the caller's folder's,
# which is CMAKE_CURRENT_SOURCE_DIR in an install, and DESTDIR goes in front
# of the whole absolute path.
function(written_path destination out)
  set(path "${destination}")
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${CMAKE_INSTALL_PREFIX}/${path}")
  endif()
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  set(path "$ENV{DESTDIR}${path}")
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
  if(path MATCHES "\n")
    message(FATAL_ERROR "cannot install to a path with a newline in it, as the uninstall's lists "
                        "hold a path a line: ${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Adds LINE to the text in the variable TEXT, unless a line of it is LINE.
function(add_line text line)
  string(FIND "\n${${text}}" "\n${line}\n" at)
  if(at EQUAL -1)
    set(${text} "${${text}}${line}\n" PARENT_SCOPE)
  endif()
endfunction()

# Writes a list whole or not at all. Renaming also replaces a list that an
# install as root left, where the build's folder is the caller's.
function(write_list name text)
  file(WRITE "${LISTS_DIR}/${name}.new" "${text}")
  file(RENAME "${LISTS_DIR}/${name}.new" "${LISTS_DIR}/${name}")
endfunction()

foreach(name IN ITEMS files folders)
  set(${name} "")
  if(EXISTS "${LISTS_DIR}/install_${name}.txt")
    file(READ "${LISTS_DIR}/install_${name}.txt" ${name})
  endif()
endforeach()
foreach(file IN LISTS FILES)
  written_path("${file}" path)
  add_line(files "${path}")
  # The climb ends at the first folder that exists, or at the root.
  cmake_path(GET path PARENT_PATH folder)
  while(NOT EXISTS "${folder}")
    add_line(folders "${folder}")
    cmake_path(GET folder PARENT_PATH parent)
    if(parent STREQUAL folder)
      break()
    endif()
    set(folder "${parent}")
  endwhile()
endforeach()
write_list(install_files.txt "${files}")
write_list(install_folders.txt "${folders}")
# CMake writes its own list at the end of each install, and cannot where an
# install as root left it; it is not read, and the uninstall removes it.
file(REMOVE "${LISTS_DIR}/install_manifest.txt")
