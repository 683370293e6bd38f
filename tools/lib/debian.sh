# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# This Debian machine: its own Python, and the mirror its release comes
# from. Sourced by tools/lib.sh.

# Runs Debian's own python3, which has the python3-* packages; another
# python3 may come first on the PATH.
debian_python() {
  /usr/bin/python3 "$@"
}

# The mirror that this machine's own release comes from.
apt_mirror() {
  local codename
  codename=$(machine_codename)
  # shellcheck disable=SC2016 # apt fills in $(REPO_URI) itself
  apt-get indextargets --format '$(REPO_URI)' "Codename: $codename" 'Identifier: Packages' | sed -n 1p
}
