#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Runs the README's commands, as a new user would, in a fresh minbase Debian
# system of the given release, with standard input closed: the install of
# the tools, the build and run, and the install and uninstall steps in
# their order, as root and then as a user with sudo, who then runs the
# tests of the presets named (every preset by default), lint first unless
# --no-lint leaves it out.
# The system is made with debootstrap in build/debian/RELEASE, from the mirror
# this machine's own apt sources use, and kept for the next run; the committed
# tree is cloned into it afresh each time. Needs root, for chroot and mount;
# no mount or process outlives it.
# With --system-only it makes the system, if it is not made yet, and ends.
# Usage: bash tools/debian.sh RELEASE [--no-lint] [PRESET...]     (RELEASE: bookworm, trixie)
#        bash tools/debian.sh RELEASE --system-only
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
release=${1:?usage: bash tools/debian.sh RELEASE [--no-lint] [PRESET...] | RELEASE --system-only}
shift
((EUID == 0)) || { echo "tools/debian.sh needs root, for chroot and mount" >&2; exit 2; }

# The rest runs in a mount and process namespace of its own: every mount
# below and every process started inside (a Wine server, say) belong to it,
# so they end with it however it ends, killed with SIGKILL too (--kill-child
# ends the namespace with the script).
if [[ -z ${TEMPERATURA_DEBIAN_NAMESPACE:-} ]]; then
  TEMPERATURA_DEBIAN_NAMESPACE=1 exec unshare --mount --propagation private --pid --kill-child \
    bash "$PWD/tools/debian.sh" "$release" "$@"
fi
bash tools/install-missing.sh debootstrap git python3 python3-markdown-it

root=$PWD/build/debian/$release
if [[ ! -e $root/.made ]]; then
  rm -rf "$root"
  mkdir -p "$root"
  mirror=$(apt_mirror)
  [[ -n $mirror ]] || { echo "no apt source for this machine's release" >&2; exit 1; }
  echo "== debootstrap $release from this machine's mirror"
  debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.log"
  touch "$root/.made"
fi
[[ ${1:-} != --system-only ]] || exit 0
clone=/root/temperatura

# The README's commands: the first two code blocks of its build section
# (install the tools, then build and run) and the third of its tests
# section (every preset), one line each.
code_block() { debian_python tools/markdown.py code-block README.md "## $1" "$2"; }
install=$(code_block "Get, build and run" 1)
commands=("$install && $(code_block "Get, build and run" 2)" "$(code_block Tests 3)")
[[ $install == *"apt-get install"* && ${commands[0]} == *"cmake --build"* &&
  ${commands[1]} == "bash tools/all.sh" ]] ||
  { echo "README: expected the install and build commands, then bash tools/all.sh" >&2; exit 2; }
# The install and the uninstall, as the README gives them, then the same
# under ~/.local without root, as its text says.
install_step=$(code_block "Install and uninstall" 1) uninstall_step=$(code_block "Install and uninstall" 2)
[[ $install_step == *"cmake --install build/plain" && $uninstall_step == *"cmake -P build/plain/uninstall.cmake" ]] ||
  { echo "README: expected the install and uninstall commands" >&2; exit 2; }
own=${install_step#\$(command -v sudo) }
own_uninstall=${uninstall_step#\$(command -v sudo) }
steps=("$install_step" "$uninstall_step" "$own --prefix ~/.local" "$own_uninstall")

# A /dev of its own, with the devices a build and its tests use and a private
# set of pseudo-terminals, so nothing of this machine's /dev is exposed.
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount -t tmpfs -o mode=0755,nosuid dev "$root/dev"
for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
  IFS=: read -r name major minor <<<"$node"
  mknod -m 0666 "$root/dev/$name" c "$major" "$minor"
done
ln -s /proc/self/fd "$root/dev/fd"
for fd in 0:stdin 1:stdout 2:stderr; do
  ln -s "/proc/self/fd/${fd%%:*}" "$root/dev/${fd#*:}"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The system is the tests' own, made again whenever it is lost: dpkg need
# not sync every file it unpacks to the disk, which on a busy machine is
# much of the time an install of the tests' packages takes.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/temperatura-unsafe-io"
# Nor need man-db index every manual page after each install, as it would.
chroot "$root" debconf-set-selections <<<'man-db man-db/auto-update boolean false'
# The checks that add an apt source and install packages run only on a
# system that says it is the tests' own.
echo "made by tools/debian.sh for the tests alone" >"$root/etc/temperatura-tests-own-system"

rm -rf "${root:?}$clone"
git clone -q --no-hardlinks "$PWD" "$root$clone"

# The README's install and uninstall steps in their order, each to status
# 0, leaving /usr/local and ~/.local as they were: a script for each user.
# shellcheck disable=SC2016 # the lines are the script's, for its own shell
{
  echo 'set -e; before=$(find /usr/local ~/.local 2>/dev/null | sort)'
  for step in "${steps[@]}"; do
    printf 'echo %q; %s >/dev/null\n' "\$ $step" "$step"
  done
  echo '[[ $(find /usr/local ~/.local 2>/dev/null | sort) == "$before" ]] ||'
  echo '  { echo "the install and uninstall steps left files behind"; exit 1; }'
} >"$root/opt/readme-steps.sh"

# set -e stops at no failure left of an &&, so each README line is followed
# by its own check of status: a failed apt-get must end the run there.
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
echo "== $release, as root: ${commands[0]}"
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=$path \
  bash -c "set -e; cd $clone; { ${commands[0]}; } || exit; echo; bash /opt/readme-steps.sh" <&-

# Then as a user with sudo, as most readers are: the same steps, and the
# tests. sudo is what such a system has beside minbase.
# shellcheck disable=SC2016 # the system's own shell expands them
chroot "$root" /usr/bin/env -i PATH=$path DEBIAN_FRONTEND=noninteractive bash -c '
  dpkg-query -W sudo >/dev/null 2>&1 || { apt-get update -q && apt-get install -y -q sudo; } >/dev/null
  id reader >/dev/null 2>&1 || useradd -m -s /bin/bash reader
  echo "reader ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/reader && chmod 0440 /etc/sudoers.d/reader
  name=$(cat /proc/sys/kernel/hostname)
  grep -q "$name" /etc/hosts || echo "127.0.1.1 $name" >>/etc/hosts'
home=/home/reader
rm -rf "$root$home/temperatura"
git clone -q --no-hardlinks "$PWD" "$root$home/temperatura"
chroot "$root" chown -R reader:reader "$home/temperatura"
tests=${commands[1]}
(($#)) && tests+=$(printf ' %q' "$@")
echo "== $release, as a user with sudo: ${commands[0]}; the install steps; $tests"
chroot --userspec=reader:reader "$root" /usr/bin/env -i HOME=$home USER=reader LANG=C.UTF-8 PATH=$path \
  bash -c "set -e; cd $home/temperatura; { ${commands[0]}; } || exit; echo; bash /opt/readme-steps.sh; $tests" <&-
echo "== $release: every command passed, as root and as a user with sudo"
