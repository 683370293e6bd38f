# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Apt state of a script's own, for the sysroot that configuring a build
# makes and for the release's sources, and the release this machine runs.
# Sourced, not run.

# The codename of this machine's Debian release (bookworm, trixie).
machine_codename() {
  (. /etc/os-release && echo "$VERSION_CODENAME")
}

# Apt state of a script's own in DIR, from this machine's apt sources as
# TYPE lines (deb or deb-src), for the Debian architecture ARCH, so that
# the machine's apt and dpkg configuration stay as they are: sets
# apt_options for apt-get and reads the package lists. With CODENAME
# (trixie on a Debian 12 machine), the same mirrors give that release's
# suites instead of this machine's release's, and only those.
private_apt() {
  local dir=$1 type=$2 arch=${3:?private_apt DIR TYPE ARCH [CODENAME]} codename=${4:-}
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
  # shellcheck disable=SC2016 # apt fills in $(REPO_URI) and the others itself
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
    sort -u | sed "s/^/$type /" >"$dir/sources.list"
  if [[ -n $codename ]]; then
    local machine
    machine=$(machine_codename)
    sed -i -n "s/^\($type [^ ]* \)$machine\(-[a-z]*\)\{0,1\} /\1$codename\2 /p" "$dir/sources.list"
  fi
  apt_options=(-q -o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=$dir/none"
    -o "Dir::State::Lists=$dir/lists" -o "Dir::State::Status=/dev/null" -o "Dir::Cache=$dir/cache"
    -o "APT::Architecture=$arch" -o "APT::Architectures::=$arch" -o "APT::Sandbox::User=root")
  apt-get "${apt_options[@]}" update >"$dir/log" 2>&1
}
