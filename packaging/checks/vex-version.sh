#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The VEX document of one release, made from a later glibc's changelog (a
# fixture of three entries, the shipped one last): its statements are the
# CVEs of the two newer uploads, newest first and each once; its version
# is 3, one more than the uploads; and it was last updated by the newer
# upload (Tue, 01 Dec 2026 10:00:00 +0100), after the commit's time
# (2026-01-01, the timestamp).
# Usage: bash packaging/checks/vex-version.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
debian_python "$source/packaging/vex.py" write "$work" 9.9.9 1767225600 \
  "$source/packaging/checks/fixtures/glibc-changelog" 2.36-9+deb12u14
# Read from the document's text as vex.py lays it out, two spaces a level.
field() { sed -n "s/^  \"$1\": \"\{0,1\}\([^\",]*\)\"\{0,1\},\{0,1\}\$/\1/p" "$work/temperatura-9.9.9.openvex.json"; }
cves=$(sed -n 's/^ *"name": "\(CVE-[0-9-]*\)"$/\1/p' "$work/temperatura-9.9.9.openvex.json")
got="$(field version) $(field timestamp) $(field last_updated) ${cves//$'\n'/ }"
want="3 2026-01-01T00:00:00Z 2026-12-01T09:00:00Z CVE-2026-126765 CVE-2026-115819"
[[ $got == "$want" ]] || fail "the VEX document says \"$got\", not \"$want\""
echo "version, times and statements as the changelog's two later uploads give them: $got"
