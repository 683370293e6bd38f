#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Checks what users install: the install tree, the man page, the release's
# tar.gz, Debian package and Windows zip (each unpacked as a user would and
# run through the dialogue table, the package also past lintian), that two
# releases from two clones are the same bytes, that the source archive
# passes its suite, and the link mode of the release binaries and what they hold.
# Usage: packaging/check.sh CHECK BUILD_DIR [EMULATOR...]
#   CHECK is version, install, manpage, tarball, deb, zip, reproducible,
#   source, build-errors, plain-build, linkmode-linux or linkmode-windows.
set -euo pipefail
(($# >= 2)) || { echo "usage: packaging/check.sh CHECK BUILD_DIR [EMULATOR...]" >&2; exit 2; }
check=$1 build=$2
shift 2
source=$(cd "$(dirname "$0")/.." && pwd -P)
dialogue=$source/tests/dialogue
source "$source/tools/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "$*"; exit 1; }

# The notices name every package the link map says the program holds parts of.
has_notices() {
  local p
  while read -r p _; do
    grep -q "^Package: $p " "$1" || fail "the notices do not name $p"
  done < <(bash "$source/packaging/notices.sh" --packages "$build")
}

# A check of what the release makes from a commit is skipped (status 77)
# outside git, as in the source archive itself, whose own suite it would be.
from_git() {
  [[ $(git -C "$source" rev-parse --show-toplevel 2>/dev/null) == "$source" ]] && return
  echo "not a git checkout: the release is made from a commit"
  exit 77
}

# The uninstall fails, saying why (MESSAGE) on standard error.
uninstall_refuses() {
  local status=0
  cmake -P "$build/uninstall.cmake" >/dev/null 2>"$work/errors" || status=$?
  ((status != 0)) || fail "an uninstall with nothing to remove ended with status 0"
  # CMake wraps a message's lines where it likes: its words are compared.
  [[ $(tr -s ' \n' '  ' <"$work/errors") == *"$1"* ]] ||
    fail "the uninstall did not say \"$1\": $(cat "$work/errors")"
}

# Makes the release's package of the given kind from $build and prints its path.
make_package() {
  bash "$source/packaging/package.sh" "$1" "$build" "$work/out"
}

case $check in
  install)
    # Into a prefix where share/doc holds another program's folder: the
    # uninstall takes away every file and folder the install made, and
    # leaves what was there before.
    mkdir -p "$work/prefix/share/doc/other"
    before=$(cd "$work/prefix" && find . | LC_ALL=C sort)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    for f in bin/temperatura share/man/man1/temperatura.1 share/doc/temperatura/LICENSE \
      share/doc/temperatura/README.md; do
      [[ -f $work/prefix/$f ]] || fail "the install lacks $f"
    done
    [[ -x $work/prefix/bin/temperatura ]] || fail "the installed program is not executable"
    cmake -P "$build/uninstall.cmake" >/dev/null
    after=$(cd "$work/prefix" && find . | LC_ALL=C sort)
    [[ $after == "$before" ]] || fail "after the uninstall the prefix holds: $after"
    # Its lists go with it, so that another user's install from this build
    # writes its own; an uninstall with nothing to do then says so and fails.
    for list in install_manifest.txt install_folders.txt; do
      [[ ! -e $build/$list ]] || fail "the uninstall left $build/$list"
    done
    uninstall_refuses "no install_manifest.txt"
    # A prefix that was not there is gone with it.
    cmake --install "$build" --prefix "$work/new/prefix" >/dev/null
    cmake -P "$build/uninstall.cmake" >/dev/null
    [[ ! -e $work/new/prefix ]] || fail "the uninstall left $(cd "$work/new" && find prefix)"
    # An install whose files are gone already is not removed again.
    cmake --install "$build" --prefix "$work/gone" >/dev/null
    rm -r "$work/gone"
    uninstall_refuses "none of the files"
    rm "$build/install_manifest.txt" "$build/install_folders.txt"
    ;;
  manpage)
    page=$source/src/temperatura.1
    mandoc -T lint -W warning "$page"
    warnings=$(groff -mandoc -ww -z "$page" 2>&1)
    [[ -z $warnings ]] || fail "groff: $warnings"
    # It names no system of its own ("BSD", where groff has nothing better).
    rendered=$(groff -mandoc -Tutf8 "$page" 2>&1)
    [[ $rendered != *BSD* ]] || fail "the rendered page says BSD"
    dated=$(date -u -d "$(sed -n 's/^\.Dd //p' "$page")" +%F)
    # The page's date is that of its last change, where its history is at
    # hand; elsewhere, as in the source archive or a shallow clone, whose one
    # commit may be newer than that change, no later than the newest release,
    # or than today while CHANGELOG.md lists unreleased changes first.
    changed=
    if [[ $(git -C "$source" rev-parse --is-shallow-repository 2>/dev/null) == false ]]; then
      # The month's name in English, as the page writes it, whatever the locale.
      changed=$(LC_ALL=C git -C "$source" log -1 --format=%cd --date=format:'%B %-d, %Y' -- src/temperatura.1)
    fi
    if [[ -n $changed ]]; then
      if [[ -z $(git -C "$source" status --porcelain -- src/temperatura.1) ]]; then
        grep -qx ".Dd $changed" "$page" || fail "the page is dated $dated, last changed $changed"
      fi
    else
      released=$(newest_release "$source" | cut -d' ' -f2)
      if [[ $(grep -m 1 '^## ' "$source/CHANGELOG.md") == "## Unreleased" ]]; then
        released=$(date -u +%F)
      fi
      echo "no full history of the page here: its date $dated against the newest release, $released"
      [[ ! $dated > $released ]] || fail "the page is dated $dated, after the newest release of $released"
    fi
    ;;
  tarball)
    archive=$(make_package tarball)
    tar -xzf "$archive" -C "$work"
    folder=$work/$(basename "$archive" .tar.gz)
    for f in temperatura temperatura.1 README.md LICENSE THIRD-PARTY-NOTICES.txt; do
      [[ -f $folder/$f ]] || fail "the archive lacks $f"
    done
    has_notices "$folder/THIRD-PARTY-NOTICES.txt"
    bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all lf "$@" "$folder/temperatura"
    ;;
  deb)
    # Built as Debian builds its programs, in a tree of the test's own.
    (cd "$source" && bash packaging/debian-build.sh "$(basename "$build")" "$work/debian-build")
    deb=$(bash "$source/packaging/package.sh" deb "$work/debian-build" "$work/out")
    # Every error and warning of lintian's fails the check, with no override.
    status=0
    lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || status=$?
    grep -v '^running with root privileges' "$work/lintian" || true
    ((status == 0)) || fail "lintian is not clean"
    # Each output is taken whole: grep -q, ending at the first match, could
    # kill its writer with SIGPIPE, and pipefail would then report that.
    contents=$(dpkg-deb --contents "$deb")
    [[ $contents != *lintian/overrides* ]] || fail "the package overrides lintian"
    [[ $(dpkg-deb --field "$deb" Section) == utils ]] || fail "section is not utils"
    depends=$(dpkg-deb --field "$deb" Depends)
    [[ $depends == *"libc6 (>= "* ]] || fail "Depends is \"$depends\", without the C library"
    echo "Depends: $depends"
    dpkg -x "$deb" "$work/root"
    bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all lf "$@" "$work/root/usr/bin/temperatura"
    ;;
  zip)
    zip=$(make_package zip)
    (cd "$work" && cmake -E tar xf "$zip")
    folder=$work/$(basename "$zip" .zip)
    for f in temperatura.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
      [[ -f $folder/$f ]] || fail "the zip lacks $f"
    done
    has_notices "$folder/THIRD-PARTY-NOTICES.txt"
    for f in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
      [[ $(grep -c $'\r$' "$folder/$f") == $(wc -l <"$folder/$f") ]] || fail "$f has lines not ended in CRLF"
    done
    bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all crlf "$@" "$folder/temperatura.exe"
    ;;
  reproducible)
    # Two clones of the last commit, at paths of different lengths, each made
    # into a release of the x86-64 and Windows targets under another umask,
    # time zone and clock, must give the same bytes: the source, the tar.gz,
    # the Debian package, the zip, the SPDX document, BUILDINFO and SHA256SUMS
    # alike. The suites, which these releases would run, are the ones running
    # this, and the sources are Debian's own files, fetched from a mirror. faketime moves the
    # clock only: by default it would move the times that files report too.
    # The targets are this build's own and every other shipped one that
    # names no Debian architecture of its own: those that run at full speed here.
    from_git
    presets=("$(basename "$build")")
    for preset in $(shipped_presets); do
      [[ $preset == "${presets[0]}" || -n $(preset_value "$preset" TEMPERATURA_DEBIAN_ARCH) ]] ||
        presets+=("$preset")
    done
    for copy in a bb; do
      git clone -q "$source" "$work/$copy"
    done
    (umask 022 && TZ=UTC0 bash "$work/a/packaging/release.sh" --no-tests --no-sources "$work/a/dist" \
      "${presets[@]}") >/dev/null
    (umask 077 && TZ=XYZ-14 NO_FAKE_STAT=1 faketime -f +400d \
      bash "$work/bb/packaging/release.sh" --no-tests --no-sources "$work/bb/dist" "${presets[@]}") >/dev/null
    # The same files, with the same modes: 0755 a folder, 0644 a file.
    listing() { (cd "$1" && find . -printf '%m %y %p\n' | LC_ALL=C sort -k3); }
    [[ $(listing "$work/a/dist") == "$(listing "$work/bb/dist")" ]] ||
      fail "the releases hold other files or modes: $(diff <(listing "$work/a/dist") <(listing "$work/bb/dist"))"
    odd=$(listing "$work/bb/dist" | grep -Ev '^(755 d|644 f) ' || true)
    [[ -z $odd ]] || fail "made under umask 077, the release has modes of its own: $odd"
    # Each target gives a package or two, and the release four files of its own.
    files=$(cd "$work/a/dist" && find . -type f | LC_ALL=C sort)
    (($(wc -l <<<"$files") >= ${#presets[@]} + 4)) || fail "the release holds only: $files"
    for name in $files; do
      cmp "$work/a/dist/$name" "$work/bb/dist/$name" || fail "$name differs between the two releases"
      echo "${name#./}: the same bytes from both releases"
    done
    # The SPDX document's verification code, computed again from the files
    # it lists, by SPDX 2.3's clause 7.9: the files' SHA1s sorted, joined, hashed.
    spdx=$(ls "$work"/a/dist/*.spdx)
    code=$(sed -n 's|^FileName: \./||p' "$spdx" | while read -r name; do
      python3 -c 'import hashlib, sys; print(hashlib.sha1(open(sys.argv[1], "rb").read()).hexdigest())' \
        "$work/a/dist/$name"
    done | python3 -c 'import hashlib, sys; print(hashlib.sha1("".join(sorted(sys.stdin.read().split())).encode()).hexdigest())')
    grep -qx "PackageVerificationCode: $code" "$spdx" ||
      fail "the SPDX document's verification code is not $code, SPDX 2.3's over its files"
    echo "${spdx##*/}: PackageVerificationCode $code, as SPDX 2.3 computes it"
    ;;
  source)
    # The release's source archive builds and passes its own suite outside git.
    from_git
    git clone -q "$source" "$work/clone"
    bash "$work/clone/packaging/release.sh" --no-tests --no-sources "$work/dist" release >/dev/null
    version=$(project_version "$work/clone")
    tar -xzf "$work/dist/temperatura-$version.tar.gz" -C "$work"
    cd "$work/temperatura-$version"
    [[ ! -e .git ]] || fail "the source archive holds .git"
    cmake_checked cmake --preset release
    cmake_checked cmake --build --preset release
    ctest --preset release -j "$(nproc)"
    ;;
  build-errors)
    # A release, and the Debian build within it, of a commit that does not
    # compile fail with the compiler's error on standard error.
    from_git
    git clone -q "$source" "$work/broken"
    echo 'this is not C++' >>"$work/broken/src/conversion.cpp"
    git -C "$work/broken" -c user.name=check -c user.email=check@invalid commit -qam "does not compile"
    preset=$(basename "$build")
    for step in "packaging/release.sh --no-tests --no-sources $work/dist $preset" \
      "packaging/debian-build.sh $preset $work/debian-build"; do
      status=0
      (cd "$work/broken" && bash $step) >/dev/null 2>"$work/errors" || status=$?
      ((status != 0)) || fail "$step ended with status 0"
      grep -q 'conversion.cpp:.*error' "$work/errors" ||
        fail "$step did not show the compiler's error: $(tail -n 5 "$work/errors")"
      echo "${step%% *}: status $status, the compiler's error shown"
    done
    ;;
  version)
    # project() holds the one version; what cannot be made from it must
    # agree with it: the newest CHANGELOG.md entry and the man page.
    version=$(cache_value "$build" CMAKE_PROJECT_VERSION)
    newest=$(newest_release "$source" | cut -d' ' -f1)
    [[ $newest == "$version" ]] || fail "CHANGELOG.md's newest entry is $newest, the project's version $version"
    grep -qx ".Os temperatura $version" "$source/src/temperatura.1" ||
      fail "the man page's .Os is not temperatura $version"
    ;;
  plain-build)
    # A build with none of the release's options is the caller's: dynamic,
    # unstripped, built with the flags given, and without the tests, which
    # need more than a compiler.
    CXXFLAGS=-DTEMPERATURA_CALLERS_FLAG cmake_checked cmake -S "$source" -B "$work/plain" -G Ninja \
      -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    [[ $(cache_value "$work/plain" BUILD_TESTING) == OFF ]] ||
      fail "a plain build builds the tests"
    cmake_checked cmake --build "$work/plain"
    description=$(file -b "$work/plain/src/temperatura")
    [[ $description == *"dynamically linked"* ]] || fail "not dynamic: $description"
    [[ $description == *"not stripped"* ]] || fail "stripped: $description"
    [[ $description == *"with debug_info"* ]] || fail "no debug information: $description"
    grep -q TEMPERATURA_CALLERS_FLAG "$work/plain/compile_commands.json" || fail "CXXFLAGS not used"
    ! grep -q FORTIFY_SOURCE "$work/plain/compile_commands.json" || fail "hardened"
    # One that names no build type is optimised, with the caller's flags too.
    CXXFLAGS=-DTEMPERATURA_CALLERS_FLAG cmake -S "$source" -B "$work/default" -G Ninja \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
    grep -q -- '-DTEMPERATURA_CALLERS_FLAG -O3' "$work/default/compile_commands.json" ||
      fail "a build with no type is not optimised with the caller's flags"
    ;;
  linkmode-linux)
    # The link mode, read from the program file itself, is the one that
    # docs/release.md gives for its architecture (the preset's). Stripped,
    # its relocations made read-only once done, every symbol bound at start
    # (static-pie, dynamic), and no executable stack. A dynamic one shares
    # only the C library and its loader.
    program=$build/src/temperatura
    arch=$(preset_value "$(basename "$build")" TEMPERATURA_DEBIAN_ARCH)
    mode=$(python3 "$source/packaging/link_mode.py" "$program" "${arch:-$(dpkg --print-architecture)}")
    description=$(file -b "$program")
    segments=$(readelf -lW "$program")
    if [[ $mode == dynamic ]]; then
      needed=$(needed_beyond_libc "$program")
      [[ -z $needed ]] || fail "needs more than the C library: $needed"
    fi
    [[ $description == *", stripped"* ]] || fail "not stripped: $description"
    [[ $segments == *GNU_RELRO* ]] || fail "no RELRO segment"
    grep -E 'GNU_STACK.* RW +0x' <<<"$segments" >/dev/null || fail "executable stack"
    if [[ $mode != static ]]; then
      [[ $(readelf -d "$program") == *BIND_NOW* ]] || fail "no BIND_NOW"
    fi
    # Only the C library and the compiler's runtime: parts of the C++ library
    # (from_chars brings its exception support and static initialisers) add
    # a quarter to the memory a run takes (bench/startup.sh).
    while read -r p _; do
      [[ $p == libc6-dev* || $p == libgcc-*-dev* ]] || fail "holds parts of $p"
    done < <(bash "$source/packaging/notices.sh" --packages "$build")
    # A static program holds the point release's glibc, the one whose source
    # the release ships; a dynamic one none of it but the start files.
    sources=$(bash "$source/packaging/notices.sh" --sources "$build")
    if [[ $mode == dynamic ]]; then
      [[ -z $sources ]] || fail "holds parts of $sources beyond its start files"
    else
      glibc=glibc=$(bash "$source/cmake/debian-sysroot.sh" --version)
      [[ $sources == "$glibc" ]] || fail "holds ${sources:-no glibc}, not the point release's $glibc"
    fi
    echo "$mode; holds ${sources:-only the start files of glibc}"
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
