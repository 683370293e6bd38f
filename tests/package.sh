#!/usr/bin/env bash
# Checks what users install: the install tree, the man page, the release's
# tar.gz, Debian package and Windows zip (each unpacked as a user would and
# run through the dialogue table, the package also past lintian), that two
# builds from different paths package to the same bytes, and the link mode
# of the release binaries.
# Usage: package.sh CHECK BUILD_DIR [EMULATOR...]
#   CHECK is install, manpage, tarball, deb, zip, reproducible, linkmode-linux
#   or linkmode-windows; linkmode-linux takes the link mode, static-pie or
#   static, for EMULATOR.
set -euo pipefail
check=$1 build=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "$*"; exit 1; }

# Makes the release's package of the given kind from $build and prints its path.
make_package() {
  bash "$source/packaging/package.sh" "$1" "$build" "$work/out"
}

case $check in
  install)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    for f in bin/temperatura share/man/man1/temperatura.1 share/doc/temperatura/LICENSE \
      share/doc/temperatura/README.md; do
      [[ -f $work/prefix/$f ]] || fail "the install lacks $f"
    done
    [[ -x $work/prefix/bin/temperatura ]] || fail "the installed program is not executable"
    ;;
  manpage)
    page=$source/src/temperatura.1
    mandoc -T lint -W warning "$page"
    warnings=$(groff -mandoc -ww -z "$page" 2>&1)
    [[ -z $warnings ]] || fail "groff: $warnings"
    dated=$(date -u -d "$(sed -n 's/^\.Dd //p' "$page")" +%F)
    # The page's date is that of its last change, where history is at hand;
    # elsewhere, as in the source archive, it is no later than the newest release.
    if changed=$(git -C "$source" log -1 --format=%cd --date=format:'%B %-d, %Y' -- src/temperatura.1 2>/dev/null) &&
      [[ -n $changed ]]; then
      if [[ -z $(git -C "$source" status --porcelain -- src/temperatura.1) ]]; then
        grep -qx ".Dd $changed" "$page" || fail "the page is dated $dated, last changed $changed"
      fi
    else
      released=$(sed -n 's/^## [0-9.]* - //p' "$source/CHANGELOG.md" | head -n 1)
      echo "no history of the page here: its date $dated against the newest release, $released"
      [[ ! $dated > $released ]] || fail "the page is dated $dated, after the newest release of $released"
    fi
    ;;
  tarball)
    archive=$(make_package tarball)
    tar -xzf "$archive" -C "$work"
    folder=$work/$(basename "$archive" .tar.gz)
    for f in temperatura temperatura.1 README.md LICENSE; do
      [[ -f $folder/$f ]] || fail "the archive lacks $f"
    done
    bash "$here/dialogue.sh" "$here/dialogue.tsv" all lf "$@" "$folder/temperatura"
    ;;
  deb)
    deb=$(make_package deb)
    # Every error and warning of lintian's fails the check; so would an
    # override that is no longer needed.
    status=0
    lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || status=$?
    grep -v '^running with root privileges' "$work/lintian" || true
    ((status == 0)) && ! grep -q 'unused-override' "$work/lintian" || fail "lintian is not clean"
    dpkg-deb --field "$deb" Section | grep -qx utils || fail "section is not utils"
    [[ -z $(dpkg-deb --field "$deb" Depends) ]] || fail "depends on $(dpkg-deb --field "$deb" Depends)"
    dpkg -x "$deb" "$work/root"
    bash "$here/dialogue.sh" "$here/dialogue.tsv" all lf "$@" "$work/root/usr/bin/temperatura"
    ;;
  zip)
    zip=$(make_package zip)
    (cd "$work" && cmake -E tar xf "$zip")
    folder=$work/$(basename "$zip" .zip)
    for f in temperatura.exe README.txt LICENSE.txt; do
      [[ -f $folder/$f ]] || fail "the zip lacks $f"
    done
    bash "$here/dialogue.sh" "$here/dialogue.tsv" all crlf "$@" "$folder/temperatura.exe"
    ;;
  reproducible)
    # Two copies of the sources at paths of different lengths, built one
    # after the other and under different umasks, must package to the same bytes.
    preset=$(basename "$build")  # each preset builds in build/<name>
    for copy in a bb; do
      mkdir -p "$work/$copy/src"
      tar -C "$source" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$work/$copy/src" -xf -
      (umask "$([[ $copy == a ]] && echo 022 || echo 077)" && cd "$work/$copy/src" &&
        cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null && cmake --build --preset "$preset" >/dev/null &&
        bash packaging/package.sh tarball "build/$preset" "$work/$copy/out" >/dev/null &&
        bash packaging/package.sh deb "build/$preset" "$work/$copy/out" >/dev/null)
    done
    for f in "$work"/a/out/*; do
      cmp "$f" "$work/bb/out/$(basename "$f")" || fail "$(basename "$f") differs between the two builds"
      echo "$(basename "$f"): the same bytes from both builds"
    done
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
