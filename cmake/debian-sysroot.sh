#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Makes the sysroot a Linux port builds against from Debian's own packages:
# libc6-dev, libc6 and linux-libc-dev, and libgcc-s1 for a program linked
# dynamically. Their glibc is this machine's version (its libc6-dev's), so
# that every static program of a release holds the same glibc and the
# release ships one source; or, for a port that links the C library
# dynamically, the newest the architecture's archive has (an architecture
# outside Debian's long-term security support stays at the last point
# release). DIR holds them unpacked together; DIR/.packages/NAME
# holds each package whole, its control part included, which tells the
# notices where a linked file came from and gives dpkg-shlibdeps the
# libraries' symbols. apt's state is a folder of the script's own, so this
# machine's apt and dpkg configuration are not touched. A package that
# cannot be had stops it, with one line that names it; a sysroot once made
# is kept.
# Usage: bash cmake/debian-sysroot.sh ARCH this|newest DIR
set -euo pipefail
arch=$1 which=$2 dir=$3

# .made holds the glibc version the sysroot was made of.
version=
[[ $which == newest ]] || version=$(dpkg-query -W -f='${Version}' libc6-dev)
if [[ -e $dir/.made ]]; then
  [[ $which == newest || $(cat "$dir/.made") == "$version" ]] && exit 0
  rm -rf "$dir"  # made of a glibc this machine no longer has
fi
mkdir -p "$(dirname "$dir")"
work=$(mktemp -d "$dir.new.XXXXXX")
trap 'rm -rf "$work"' EXIT
apt=$work/apt root=$work/root
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/debs" "$root/.packages"

apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
  sort -u | sed 's/^/deb /' >"$apt/sources.list"
options=(-q -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/none"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::State::Status=/dev/null" -o "Dir::Cache=$apt/cache"
  -o "APT::Architecture=$arch" -o "APT::Architectures::=$arch" -o "APT::Sandbox::User=root")
apt-get "${options[@]}" update >"$apt/log" 2>&1 ||
  { echo "cannot read the package lists for $arch from this machine's apt sources" >&2; exit 1; }

echo "== sysroot for $arch: glibc ${version:-newest} from Debian's packages" >&2
for package in "libc6-dev:$arch${version:+=$version}" "libc6:$arch${version:+=$version}" "linux-libc-dev:$arch" \
  "libgcc-s1:$arch"; do
  (cd "$apt/debs" && apt-get "${options[@]}" download "$package" >>"$apt/log" 2>&1) ||
    { echo "cannot fetch $package, which the $arch sysroot needs" >&2; exit 1; }
done
for deb in "$apt"/debs/*.deb; do
  name=$(dpkg-deb --field "$deb" Package)
  dpkg-deb -R "$deb" "$root/.packages/$name"
  # The same files, linked: the sysroot costs no more space than once.
  find "$root/.packages/$name" -mindepth 1 -maxdepth 1 ! -name DEBIAN -exec cp -al -t "$root" {} +
done
# A link to an absolute path (/lib64/ld64.so.2 on ppc64el) would lead out
# of the sysroot, to this machine's own files.
find "$root" -path "$root/.packages" -prune -o -type l -lname '/*' -print | while read -r link; do
  ln -sfnr "$root$(readlink "$link")" "$link"
done

dpkg-deb --field "$apt"/debs/libc6-dev_*.deb Version >"$root/.made"
# Another configure may have made it meanwhile; either copy will do.
mv -T "$root" "$dir" 2>/dev/null || [[ -e $dir/.made ]]
