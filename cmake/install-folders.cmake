# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Run by `cmake --install` before it copies a file: notes, in
# FOLDERS_FILE, every folder that the install is about to make for the
# destinations named in DESTINATIONS, so that uninstall.cmake removes those
# folders and no other. Notes from an earlier install stay.
set(made "")
if(EXISTS "${FOLDERS_FILE}")
  file(STRINGS "${FOLDERS_FILE}" made)
endif()
foreach(destination IN LISTS DESTINATIONS)
  if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  set(folder "$ENV{DESTDIR}${destination}")
  while(NOT EXISTS "${folder}")
    list(APPEND made "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" text)
file(WRITE "${FOLDERS_FILE}" "${text}\n")
