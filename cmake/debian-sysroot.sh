#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Makes the sysroot that the release's Linux programs link against, from
# Debian's own packages: libc6-dev, libc6, linux-libc-dev, and libgcc-s1 for
# a program linked dynamically. Their glibc is that of this machine's
# Debian point release (the version in its release's main suite, as its apt
# sources list it), which every architecture of the release has, and whose
# whole source the archive keeps; security updates come to only some
# architectures. So every static program of a release holds one glibc, and
# the release ships one source.
#
# DIR holds the packages unpacked together; DIR/.packages/NAME holds each
# package whole, its control part included, which tells the notices where
# a linked file came from and gives dpkg-shlibdeps the libraries' symbols.
# apt's state is a folder of the script's own, so this machine's apt and
# dpkg configuration are not touched. A package that cannot be had stops
# it, with one line that names it.
#
# A sysroot is made once for a machine: it lives in CACHE/ARCH-VERSION,
# which every build of every tree shares (the release's throwaway trees
# too), and its path is printed on standard output. Where this machine's
# Debian release has no packages for ARCH at all (Debian 13 has no mipsel
# or mips64el), or its mirror does not hold them, it says so on standard
# error and ends with status 3.
#
# With --libc CODENAME, it makes instead the C library that a dynamic
# program meets on a system of that Debian release: its libc6 package
# alone, of the release's point release (the version in its main suite),
# or, where the mirror lacks that file, the newest it has, from the same
# mirrors as this machine's release. It lives in CACHE/libc6-ARCH-VERSION;
# a program runs with it under its loader (tests/proof/with-libc.sh).
# Usage: bash cmake/debian-sysroot.sh ARCH CACHE
#        bash cmake/debian-sysroot.sh --libc CODENAME ARCH CACHE
#        bash cmake/debian-sysroot.sh --version    (the glibc version it takes)
set -euo pipefail
source "$(dirname "$0")/private-apt.sh"

# The point release's glibc: the version of libc6-dev in the suite named
# after this machine's release, not its -security or -updates suite.
point_release() {
  local codename
  codename=$(machine_codename)
  apt-cache madison libc6-dev | awk -F' [|] ' -v suite=" $codename/main " 'index($3, suite) { print $2; exit }'
}
usage="usage: bash cmake/debian-sysroot.sh ARCH CACHE | --libc CODENAME ARCH CACHE | --version"
if [[ ${1:-} == --version ]]; then
  point_release
  exit
fi
release=
if [[ ${1:-} == --libc ]]; then
  release=${2:-}
  shift 2 || true
fi
(($# == 2)) || { echo "$usage" >&2; exit 2; }

arch=$1
codename=${release:-$(machine_codename)}
if [[ -z $release ]]; then
  version=$(point_release)
  [[ -n $version ]] || { echo "no libc6-dev in this machine's apt sources for its release" >&2; exit 1; }
  dir=$2/$arch-$version
  if [[ -e $dir/.made ]]; then
    echo "$dir"
    exit 0
  fi
fi
mkdir -p "$2"
work=$(mktemp -d "$2/.new.XXXXXX")
trap 'rm -rf "$work"' EXIT
apt=$work/apt root=$work/root
mkdir -p "$apt/debs" "$root/.packages"
updated=0
private_apt "$apt" deb "$arch" "$release" || updated=$?
# The release's Release file lists the architectures it has packages for.
architectures=$(cat "$apt"/lists/*_dists_"${codename}"_*Release 2>/dev/null | sed -n 's/^Architectures: //p')
if [[ -n $architectures && " $architectures " != *" $arch "* ]]; then
  echo "Debian $codename has no $arch packages" >&2
  exit 3
fi
((updated == 0)) ||
  { echo "cannot read the package lists for $arch from this machine's apt sources" >&2; exit 1; }

if [[ -n $release ]]; then
  # The point release's libc6, or the newest the mirror has, first listed.
  versions=$(apt-cache "${apt_options[@]}" madison "libc6:$arch" |
    awk -F' [|] ' -v suite=" $release/main " 'index($3, suite) { print $2 } !index($3, suite) { rest = rest $2 "\n" }
      END { printf "%s", rest }')
  [[ -n $versions ]] || { echo "Debian $release has no libc6 for $arch on this machine's mirror" >&2; exit 3; }
  for version in $versions; do
    dir=$2/libc6-$arch-$version
    if [[ -e $dir/.made ]]; then
      echo "$dir"
      exit 0
    fi
    (cd "$apt/debs" && apt-get "${apt_options[@]}" download "libc6:$arch=$version" >"$apt/fetch" 2>&1) && break
    grep -q ' 404 ' "$apt/fetch" || { cat "$apt/fetch" >&2; exit 1; }
    echo "this machine's mirror has no libc6:$arch=$version; the next newest" >&2
    rm -f "$apt"/debs/*
  done
  compgen -G "$apt/debs/*.deb" >/dev/null || { echo "this machine's mirror has no libc6 of $release for $arch" >&2; exit 3; }
  echo "== libc6 $version of Debian $release for $arch" >&2
  packages=()
else
  echo "== sysroot for $arch: glibc $version from Debian's packages" >&2
  packages=("libc6-dev:$arch=$version" "libc6:$arch=$version" "linux-libc-dev:$arch" "libgcc-s1:$arch")
fi
for package in "${packages[@]}"; do
  : >"$apt/fetch"
  (cd "$apt/debs" && apt-get "${apt_options[@]}" download "$package" >"$apt/fetch" 2>&1) && continue
  # A mirror that keeps only part of the archive lists what it does not
  # hold: that is as final as an architecture the release lacks. Any other
  # failure may pass, and stops the build.
  if grep -q ' 404 ' "$apt/fetch"; then
    echo "this machine's mirror has no $package" >&2
    exit 3
  fi
  cat "$apt/fetch" >&2
  echo "cannot fetch $package, which the $arch sysroot needs" >&2
  exit 1
done
for deb in "$apt"/debs/*.deb; do
  name=$(dpkg-deb --field "$deb" Package)
  dpkg-deb -R "$deb" "$root/.packages/$name"
  # The same files, linked: the sysroot costs no more space than once.
  find "$root/.packages/$name" -mindepth 1 -maxdepth 1 ! -name DEBIAN -exec cp -al -t "$root" {} +
done
# Packages made for a merged /usr (Debian 13's) ship their libraries in
# /usr/lib only, which the linker scripts name as /lib: the sysroot merges
# /usr as such a system does.
for folder in "$root"/usr/lib*; do
  [[ -e $root/${folder##*/} ]] || ln -s "usr/${folder##*/}" "$root/${folder##*/}"
done
# A link to an absolute path (/lib64/ld64.so.2 on ppc64el) would lead out
# of the sysroot, to this machine's own files.
find "$root" -path "$root/.packages" -prune -o -type l -lname '/*' -print | while read -r link; do
  ln -sfnr "$root$(readlink "$link")" "$link"
done

echo "$version" >"$root/.made"
# Another configure may have made it meanwhile; either copy will do.
mv -T "$root" "$dir" 2>/dev/null || [[ -e $dir/.made ]]
echo "$dir"
