#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""The release's checks of what it wrote (checks/written.py) pass on a
build's artifacts with INDEX.md and the SPDX document written of them, and
fail, naming the fault, on each document doctored as a faulty writer
would write it: an SPDX document without a relationship, a row with
another kernel, notices without a package.

Usage: python3 packaging/checks/doctored.py BUILD_DIR
"""
import os
import re
import shutil
import sys
import tempfile

sys.path[:0] = [os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")]
import documents  # noqa: E402
import manifest  # noqa: E402
import spdx  # noqa: E402
import written  # noqa: E402
from package import ROOT, release_file  # noqa: E402
from build import build_value  # noqa: E402


def stops(check, *wanted):
    """The check stops with a message that holds one of wanted."""
    try:
        check()
    except SystemExit as stop:
        if not any(w in str(stop.code) for w in wanted):
            sys.exit(f"doctored: the check stopped with {stop.code!r}, which does not say {wanted[0]!r}")
        print(f"doctored: stopped, as it must: {stop.code}")
        return
    sys.exit(f"doctored: the check passed a document that it must stop at ({wanted})")


def doctor(path, pattern, replacement):
    """Replaces pattern's first match in the file at path."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    doctored = re.sub(pattern, replacement, text, count=1, flags=re.M)
    if doctored == text:
        sys.exit(f"doctored: {os.path.basename(path)} holds no {pattern}")
    with open(path, "w", encoding="utf-8") as f:
        f.write(doctored)


build = os.path.realpath(sys.argv[1])
folder, entries = manifest.read(manifest.of_build(build))
made = [e for e in entries if e["of"] == build and e["kind"] in ("tar.gz", "deb")]
with tempfile.TemporaryDirectory() as release:
    for e in made:
        shutil.copy(os.path.join(folder, e["file"]), release)
    version = build_value(build, "version")
    documents.write_index(release, version, os.path.join(ROOT, "CHANGELOG.md"), False, made)
    documents.write_spdx(release, "0" * 40, version, 0, made)
    pairs = [(e["file"], e["build"]) for e in made]
    print(written.check_index(release), spdx.check(release, pairs, documents.CHECKS), sep="\n")

    index, document = os.path.join(release, "INDEX.md"), os.path.join(release, release_file(version, ".spdx"))
    # The first artifact's first component: linked into nothing once its one
    # relationship is gone, or, where another artifact holds it too (riscv64's
    # tar.gz and .deb hold the cross glibc's start files), no longer to this one.
    doctor(document, r"^Relationship: \S+ STATIC_LINK (\S+)\n", "")
    stops(lambda: spdx.check(release, pairs, documents.CHECKS), "into no artifact", "does not relate to it")
    doctor(document, r"^Relationship: SPDXRef-DOCUMENT DESCRIBES (SPDXRef-File-\d+)\n", "")
    stops(lambda: spdx.check(release, pairs, documents.CHECKS), "is described")
    doctor(index, r"Linux \d+\.\d+\.\d+ or later", "Linux 1.0.0 or later")
    stops(lambda: written.check_index(release), "INDEX.md's row of temperatura")

    tar = next(e for e in made if e["kind"] == "tar.gz")
    notices = written.shipped_notices(folder, tar)
    written.check_notices("the notices", notices, build)
    stops(lambda: written.check_notices("the notices", re.sub(r"^Package: .*\n", "", notices, count=1, flags=re.M),
                                        build), "the notices do not name")
print("doctored: the checks of INDEX.md, the SPDX document and the notices stop at each doctored one")
