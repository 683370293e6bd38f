#!/usr/bin/env bash
# Checks what users install: the install tree, the man page, the Debian
# package and the Windows zip (each unpacked and run through the dialogue
# table), and the link mode of the release binaries.
# Usage: package.sh CHECK BUILD_DIR [EMULATOR...]
#   CHECK is install, manpage, deb, zip, linkmode-linux or linkmode-windows;
#   linkmode-linux takes the link mode, static-pie or static, for EMULATOR.
set -euo pipefail
check=$1 build=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "$*"; exit 1; }

# Makes the package of the given CPack generator in $work and prints its path.
make_package() {
  cpack -G "$1" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" ||
    { cat "$work/cpack.log"; exit 1; }
  ls "$work"/out/*."${1,,}"
}

case $check in
  install)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    for f in bin/temperatura share/man/man1/temperatura.1; do
      [[ -f $work/prefix/$f ]] || fail "the install lacks $f"
    done
    [[ -x $work/prefix/bin/temperatura ]] || fail "the installed program is not executable"
    ;;
  manpage)
    page=$source/src/temperatura.1
    mandoc -T lint -W warning "$page"
    warnings=$(groff -mandoc -ww -z "$page" 2>&1)
    [[ -z $warnings ]] || fail "groff: $warnings"
    # The page's date is that of its last change, where history is at hand.
    if changed=$(git -C "$source" log -1 --format=%cd --date=format:'%B %-d, %Y' -- src/temperatura.1 2>/dev/null) &&
      [[ -n $changed ]] && [[ -z $(git -C "$source" status --porcelain -- src/temperatura.1) ]]; then
      grep -qx ".Dd $changed" "$page" || fail "the page is dated $(grep '^\.Dd' "$page"), last changed $changed"
    fi
    ;;
  deb)
    deb=$(make_package DEB)
    dpkg-deb --field "$deb" Section | grep -qx utils || fail "section is not utils"
    [[ -z $(dpkg-deb --field "$deb" Depends) ]] || fail "depends on $(dpkg-deb --field "$deb" Depends)"
    dpkg -x "$deb" "$work/root"
    bash "$here/dialogue.sh" "$here/dialogue.tsv" all lf "$@" "$work/root/usr/bin/temperatura"
    ;;
  zip)
    zip=$(make_package ZIP)
    (cd "$work" && cmake -E tar xf "$zip")
    exe=$(find "$work" -path "$work/out" -prune -o -name temperatura.exe -print)
    [[ -n $exe && -f $(dirname "$exe")/README.txt ]] || fail "the zip lacks temperatura.exe or README.txt"
    bash "$here/dialogue.sh" "$here/dialogue.tsv" all crlf "$@" "$exe"
    ;;
  linkmode-linux)
    # One file needing no loader or library, stripped, its relocations made
    # read-only once done, and no executable stack; static-pie also
    # randomised, with every symbol bound at start.
    mode=$1 program=$build/src/temperatura
    description=$(file -b "$program")
    case $mode in
      static-pie) [[ $description == *"static-pie linked"* ]] || fail "not static-pie: $description" ;;
      static) [[ $description == *"statically linked"* ]] || fail "not static: $description" ;;
      *) fail "unknown link mode $mode" ;;
    esac
    [[ $description == *", stripped"* ]] || fail "not stripped: $description"
    segments=$(readelf -lW "$program")
    grep -q INTERP <<<"$segments" && fail "asks for a dynamic loader"
    grep -q GNU_RELRO <<<"$segments" || fail "no RELRO segment"
    grep -E 'GNU_STACK.* RW +0x' <<<"$segments" >/dev/null || fail "executable stack"
    if [[ $mode == static-pie ]]; then
      readelf -d "$program" | grep -q BIND_NOW || fail "no BIND_NOW"
    fi
    ;;
  linkmode-windows)
    # Windows' own DLLs only: no libstdc++, libgcc or winpthread beside the .exe.
    dlls=$(x86_64-w64-mingw32-objdump -p "$build/src/temperatura.exe" | awk '/DLL Name:/ { print $3 }')
    for dll in $dlls; do
      case ${dll,,} in
        kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*) ;;
        *) fail "imports $dll" ;;
      esac
    done
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
