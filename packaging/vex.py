#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""The release's VEX document (OpenVEX), temperatura-VERSION.openvex.json:
for each CVE that a later glibc of the same Debian release fixes, found in
that glibc's own changelog, whether the programs that hold the glibc of
the release are affected, with the justification that `check` holds.

The static programs hold Debian's point-release glibc (docs/release.md);
the security suite's later one comes to them only with a new release.
ASSESSMENTS below is the maintainers' word on each such CVE, and the one
place it is written. A CVE that the changelog names and ASSESSMENTS does
not stops the release: a new one must be assessed first.

Its version counts the later glibc's uploads that it covers, one more
than their number, so that the same release's document, made again after
an upload, says it changed. Run it with Debian's own interpreter, which
has python3-debian.

Usage: python3 packaging/vex.py check MAP...
         holds each justification to each link map: fails, naming the CVE,
         where a program holds what its justification says it lacks
       python3 packaging/vex.py write RELEASE_DIR VERSION SOURCE_DATE_EPOCH CHANGELOG SHIPPED [MANIFEST]
         CHANGELOG is the later glibc's changelog.Debian; SHIPPED the glibc
         version that the programs hold; the products are the artifacts
         MANIFEST lists (packaging/manifest.py), none without it
"""
import datetime
import email.utils
import json
import os
import re
import subprocess
import sys

from debian.changelog import Changelog

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))

import components  # noqa: E402
import manifest  # noqa: E402
from package import release_file  # noqa: E402
import program  # noqa: E402

# Each CVE: its status, and for not_affected the justification, the
# statement, and what the justification rests on, which `check` holds to
# every program: "absent", members of libc.a that hold the code the fix
# changes, that no program may hold, and that libc.a does hold (or the
# check could not fail); "route", the route through the program that
# package.vex-route traces; or "not_secure", that no artifact gives the
# program a set-user-ID, set-group-ID or capability, the only way it runs
# with AT_SECURE (package.tarball and package.deb hold each archive's
# program to that).
ASSESSMENTS = {
    "CVE-2026-115819": {
        "status": "not_affected", "justification": "vulnerable_code_not_present",
        "statement": "The flaw is in the wide-character scanf functions (%s and %[ in vfwscanf). "
                     "The program reads its input with its own scanner and holds none of them.",
        "absent": ["vfwscanf.o", "vfwscanf-internal.o", "isoc99_vfwscanf.o"],
    },
    "CVE-2026-121758": {
        "status": "not_affected", "justification": "vulnerable_code_not_in_execute_path",
        "statement": "The flaw is in the ISO-2022-CN-EXT converter, a module of the system's glibc that "
                     "gconv loads from a file. The program holds no iconv, and its gettext (behind "
                     "strerror) converts a message only for a locale set by setlocale, which it never "
                     "calls: run with LANGUAGE=de and OUTPUT_CHARSET=ISO-2022-CN-EXT and a failing "
                     "write, it opens no file at all.",
        "absent": ["iconv_open.o", "iconv.o"], "route": True,
    },
    "CVE-2026-126765": {
        "status": "not_affected", "justification": "vulnerable_code_not_present",
        "statement": "The flaw is in glob, which the program does not call and does not hold.",
        "absent": ["glob.o", "glob64.o", "glob64-time64.o", "oldglob.o"],
    },
    "CVE-2026-136270": {
        "status": "not_affected", "justification": "vulnerable_code_cannot_be_controlled_by_adversary",
        "statement": "The flaw lets OUTPUT_CHARSET raise the privileges of a program run with "
                     "AT_SECURE (set-user-ID, set-group-ID or file capabilities). The program holds "
                     "the code (gettext's, behind strerror), but no artifact installs it so: it "
                     "always runs with the rights of the user who starts it, who sets OUTPUT_CHARSET.",
        "not_secure": True,
    },
}
# What every statement says of a Debian package's program, which links the
# system's C library.
DEB_NOTE = (" A Debian package's program holds of glibc only its start files and members of "
            "libc_nonshared.a; the C library it runs with is the system's libc6, which apt updates.")
CVE = re.compile(r"CVE-\d{4}-\d{4,}")


def later_uploads(changelog, shipped):
    """The changelog's entries newer than the shipped version, newest first:
    (the upload's time, the CVEs it names)."""
    uploads = []
    for block in Changelog(changelog):
        if str(block.version) == shipped:
            return uploads
        uploads.append((email.utils.parsedate_to_datetime(block.date), CVE.findall("\n".join(block.changes()))))
    raise SystemExit(f"the later glibc's changelog has no entry for the shipped {shipped}")


def utc(when):
    return when.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def archive_members(path):
    """The names of an archive's members, as ar lists them."""
    return set(subprocess.run(["ar", "t", path], capture_output=True, text=True, check=True).stdout.split())


def check(maps):
    failed = False
    for path in maps:
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
        held = set(program.map_members(text))
        build = os.path.dirname(os.path.dirname(os.path.abspath(path)))
        libc = set()
        for archive in program.map_archives(text):
            if os.path.basename(archive) == "libc.a":
                libc |= archive_members(os.path.join(build, archive))
        broken = []
        for cve, a in sorted(ASSESSMENTS.items()):
            absent = set(a.get("absent", []))
            found = sorted(held & absent)
            if found:
                broken.append(f"{cve}: {os.path.basename(path)} holds {', '.join(found)}, "
                              f"which the justification {a['justification']} says no program holds")
            if libc and absent - libc:
                broken.append(f"{cve}: no libc.a member is called {', '.join(sorted(absent - libc))}: "
                              "its absence shows nothing")
        print("\n".join(broken) or f"{path}: holds none of what the justifications say is absent")
        failed = failed or bool(broken)
    return 1 if failed else 0


def write(release, version, epoch, changelog_path, shipped, made):
    """Writes the release's VEX document, of the artifacts of the manifest's
    entries made."""
    with open(changelog_path, encoding="utf-8") as f:
        uploads = later_uploads(f.read(), shipped)
    cves = list(dict.fromkeys(cve for _, named in uploads for cve in named))
    unknown = [c for c in cves if c not in ASSESSMENTS]
    if unknown:
        raise SystemExit(f"the later glibc fixes {', '.join(unknown)}: assess each in packaging/vex.py")
    # The products: each artifact whose program holds any part of the
    # shipped glibc, its members or only its start files (every Linux
    # program holds those, a .deb's too), named as the SPDX document names
    # it, with those parts' packages as its subcomponents.
    products = []
    for entry in made:
        if entry["kind"] not in ("tar.gz", "deb"):
            continue
        build = entry["build"]
        # glibc's parts are under its licences, whichever package gave them
        # (glibc's own, or a cross package built from it).
        glibc = [c for c in components.components(build)
                 if c["link"] == "STATIC_LINK" and c["licence"] in components.GLIBC.values()]
        if not glibc:
            continue
        products.append({"@id": f"pkg:generic/temperatura@{version}?arch={entry['arch']}&type={entry['kind']}",
                         "subcomponents": [{"@id": c["purl"]} for c in glibc]})
    # Made again from the same commit, the document changes only when a
    # later glibc is uploaded: its version counts those uploads, and it was
    # last updated by the newest, if that came after the commit.
    issued = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    updated = max([issued] + [when for when, _ in uploads])
    note = DEB_NOTE if any(p["@id"].endswith("&type=deb") for p in products) else ""
    statements = []
    for cve in cves:
        a = ASSESSMENTS[cve]
        statement = {"vulnerability": {"name": cve}, "products": products, "status": a["status"]}
        if a["status"] == "not_affected":
            statement["justification"] = a["justification"]
            statement["impact_statement"] = a["statement"] + note
        else:
            statement["action_statement"] = a["statement"] + note
        statements.append(statement)
    name = release_file(version, "")
    document = {
        "@context": "https://openvex.dev/ns/v0.2.0",
        "@id": f"https://temperatura.invalid/vex/{name}",
        "author": "The temperatura authors",
        "timestamp": utc(issued),
        "last_updated": utc(updated),
        "version": 1 + len(uploads),
        "tooling": "temperatura packaging/vex.py",
        "statements": statements,
    }
    with open(os.path.join(release, release_file(version, ".openvex.json")), "w", encoding="utf-8") as f:
        json.dump(document, f, indent=2)
        f.write("\n")


def main(argv):
    if len(argv) >= 3 and argv[1] == "check":
        sys.exit(check(argv[2:]))
    if len(argv) in (7, 8) and argv[1] == "write":
        write(*argv[2:7], manifest.read(argv[7])[1] if argv[7:] else [])
        return
    sys.exit(__doc__[__doc__.index("Usage:"):])


if __name__ == "__main__":
    main(sys.argv)
