#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Checks a release's SPDX document against the release itself: every file
but the document and those that check the release (SHA256SUMS, the
signatures of it and of the apt repository, and the key) is described, with the SHA256 it has; every
LicenseRef it uses has its text; every package URL is canonical, and a
Debian package's of an architecture its release has; and, given the
builds, every Debian package that owns a file of a program's link map is
a package related to that program's artifact by STATIC_LINK.

Usage: python3 packaging/checks/spdx.py RELEASE_DIR [ARTIFACT=BUILD_DIR...]
"""
import hashlib
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import components  # noqa: E402
import documents  # noqa: E402
import program  # noqa: E402


def fail(message):
    sys.exit(message)


def elements(text):
    """The document's elements in order: dicts of tag to a list of values."""
    found, current = [], {}
    for line in re.sub(r"<text>.*?</text>", "<text/>", text, flags=re.S).splitlines():
        tag, _, value = line.partition(": ")
        if tag in ("PackageName", "FileName", "LicenseID", "SPDXVersion"):
            current = {}
            found.append(current)
        current.setdefault(tag, []).append(value)
    return found


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__.split("\n\n")[-1])
    release = argv[1]
    spdx = [n for n in os.listdir(release) if n.endswith(".spdx")]
    if len(spdx) != 1:
        fail(f"{release} holds {len(spdx)} SPDX documents, not one")
    with open(os.path.join(release, spdx[0]), encoding="utf-8") as f:
        text = f.read()
    parts = elements(text)
    described = {}
    for e in parts:
        name = (e.get("FileName") or e.get("PackageFileName") or [None])[0]
        sums = e.get("FileChecksum", []) + e.get("PackageChecksum", [])
        sha256 = [s.split(": ", 1)[1] for s in sums if s.startswith("SHA256")]
        if name:
            described[name[2:]] = sha256[0] if sha256 else None
    undescribed = (spdx[0], "SHA256SUMS", "SHA256SUMS.asc", "signing-key.asc", "dists/stable/InRelease",
                   "dists/stable/Release.gpg")
    for folder, _, files in os.walk(release):
        for n in files:
            path = os.path.relpath(os.path.join(folder, n), release)
            if path in undescribed:
                continue
            with open(os.path.join(release, path), "rb") as f:
                actual = hashlib.sha256(f.read()).hexdigest()
            if described.get(path) != actual:
                fail(f"the SPDX document gives {path} the SHA256 {described.get(path)}, not its {actual}")
    used = set(re.findall(r"LicenseRef-[A-Za-z0-9.-]+", re.sub(r"<text>.*?</text>", "", text, flags=re.S)))
    defined = {e["LicenseID"][0] for e in parts if "LicenseID" in e and "ExtractedText" in e}
    if used - defined:
        fail(f"the SPDX document uses {sorted(used - defined)} without their text")
    # A package URL is canonical, an epoch's colon not percent-encoded, and
    # a Debian package's names one that its release has: of an architecture
    # the release has, or of all.
    archs = {f"debian-{number}": names for number, names in documents.DEBIAN_ARCHITECTURES.items()}
    for purl in re.findall(r"^ExternalRef: PACKAGE-MANAGER purl (\S+)$", text, flags=re.M):
        if "%3A" in purl.partition("?")[0].upper():
            fail(f"the SPDX document's package URL {purl} percent-encodes a colon")
        qualifiers = dict(q.partition("=")[::2] for q in purl.partition("?")[2].split("&"))
        known = archs.get(qualifiers.get("distro"))
        if purl.startswith("pkg:deb/") and known is not None and qualifiers.get("arch") not in known | {"all"}:
            fail(f"the SPDX document's package URL {purl} names an architecture that release lacks")
    relationships = [r.split() for r in re.findall(r"^Relationship: (.*)$", text, flags=re.M)]
    packages = {e["SPDXID"][0]: e for e in parts if "PackageName" in e}
    for pair in argv[2:]:
        artifact, build_dir = pair.split("=", 1)
        artifact_id = next((i for i, e in packages.items() if e.get("PackageFileName") == [f"./{artifact}"]), None)
        if artifact_id is None:
            fail(f"the SPDX document has no package for {artifact}")
        related = {packages[b]["PackageName"][0] for a, kind, b in relationships
                   if a == artifact_id and kind == "STATIC_LINK"}
        build = components.Build(build_dir)
        with open(build.map, encoding="utf-8", errors="surrogateescape") as f:
            mapped = f.read()
        paths = [build.absolute(p) for p in program.map_archives(mapped) + program.map_objects(mapped)]
        paths = [p for p in paths if not p.startswith(build.path + "/")]
        owners = build.owners(paths)
        for path in paths:
            owner = owners.get(path)
            if owner is None or owner.split(":", 1)[0] not in related:
                fail(f"{artifact}'s program holds {path}, of {owner}, which the SPDX document does not relate to it")
    print(f"{spdx[0]}: {len(described)} files described with their SHA256; {len(used)} LicenseRefs with their text; "
          f"the components of {len(argv) - 2} artifacts related to them")


if __name__ == "__main__":
    main(sys.argv)
