#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""SHA256SUMS vouches only for what the release made: over a folder whose
artifacts are as the manifest says, it lists every file with its own
SHA-256, sources/ too, and none of the files that check it; where one
artifact's bytes changed after it was made, the release stops, naming it,
before any signature could cover the changed file.

Usage: python3 packaging/checks/sums.py
"""
import hashlib
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import release  # noqa: E402  (the release's own code, under test)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def fail(message):
    sys.exit(f"sums: {message}")


FILES = {"temperatura.tar.gz": b"an archive\n", "temperatura.deb": b"a package\n",
         "sources/glibc.dsc": b"a source\n", "SHA256SUMS.asc": b"a signature\n"}
with tempfile.TemporaryDirectory() as folder:
    for name, data in FILES.items():
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    made = [{"file": name, "sha256": sha256(FILES[name])} for name in ("temperatura.tar.gz", "temperatura.deb")]

    release.sha256sums(folder, made)
    with open(os.path.join(folder, "SHA256SUMS"), encoding="utf-8") as f:
        listed = f.read()
    expected = "".join(f"{sha256(FILES[n])}  {n}\n"
                       for n in ("sources/glibc.dsc", "temperatura.deb", "temperatura.tar.gz"))
    if listed != expected:
        fail(f"SHA256SUMS of a release as it was made is\n{listed}not\n{expected}")

    made[1]["sha256"] = sha256(b"the package as it was made\n")
    try:
        release.sha256sums(folder, made)
    except SystemExit as stop:
        if stop.code != f"temperatura.deb changed after it was made: the manifest gives it the SHA-256 {made[1]['sha256']}":
            fail(f"a changed artifact stopped the release with: {stop.code}")
    else:
        fail("SHA256SUMS was written over an artifact whose bytes are not the manifest's")
print("sums: SHA256SUMS lists what was made, and a changed artifact stops the release")
