#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The Windows program imports Windows' own DLLs only: no libstdc++, libgcc
# or winpthread beside the .exe. Read from the .exe that ships, in the zip.
# Usage: bash packaging/checks/linkmode-windows.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
zip=$(artifact zip)
(cd "$work" && cmake -E tar xf "$zip" "$(basename "$zip" .zip)/temperatura.exe")
dlls=$(x86_64-w64-mingw32-objdump -p "$work/$(basename "$zip" .zip)/temperatura.exe" | awk '/DLL Name:/ { print $3 }')
for dll in $dlls; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*) ;;
    *) fail "imports $dll" ;;
  esac
done
