#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Checks a release's SPDX document against the release itself: every file
but the document and those that check the release (SHA256SUMS, the
signatures of it and of the apt repository, and the key, which its caller
names) is described, with the SHA256 it has; every
LicenseRef it uses has its text; every package URL is canonical, and a
Debian package's of an architecture its release has; and, given the
builds, every Debian package that owns a file of a program's link map is
a package related to that program's artifact by STATIC_LINK.

It stands apart from the code that wrote the document, and imports none of
it: it reads the link map, finds each file's package and knows Debian's
architectures by its own means.
"""
import glob
import hashlib
import json
import os
import re
import subprocess
import sys

# The architectures of each Debian release, as its archive lists them.
DEBIAN_ARCHITECTURES = {
    "12": {"amd64", "arm64", "armel", "armhf", "i386", "mips64el", "mipsel", "ppc64el", "s390x"},
    "13": {"amd64", "arm64", "armel", "armhf", "i386", "ppc64el", "riscv64", "s390x"},
}
# What a link map names that the program holds parts of: an archive a
# member was taken from ("/path/libc.a(printf.o)", in GNU ld's and wasm-ld's
# maps alike), and an object loaded whole (GNU ld's "LOAD /path/crt1.o",
# wasm-ld's "/path/crt1.o:(_start)").
ARCHIVE = re.compile(r"(\S+\.a)\([^)\s]+\)")
OBJECT = re.compile(r"^LOAD (\S+\.(?:o|obj))$|\s(\S+\.o):\(", re.M)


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


def maps(build):
    """The build's link map, in a list of one."""
    found = sorted(glob.glob(os.path.join(os.path.realpath(build), "src", "temperatura*.map")))
    if not found:
        fail(f"no link map in {build}/src")
    return found[:1]


def linked(build):
    """Every file outside the build that its program's link map says the
    program holds parts of, as the map names it, made absolute."""
    build = os.path.realpath(build)
    with open(maps(build)[0], encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    named = ARCHIVE.findall(text) + [a or b for a, b in OBJECT.findall(text)]
    paths = {os.path.normpath(os.path.join(build, p)) for p in named}
    return sorted(p for p in paths if not p.startswith(build + "/"))


def owned(build, paths):
    """The package that owns each path: in the build's sysroot, the package
    whose unpacked tree (.packages/NAME) holds it; elsewhere, this machine's,
    as dpkg says (/lib and /usr/lib being one)."""
    with open(os.path.join(build, "build.json"), encoding="utf-8") as f:
        sysroot = json.load(f)["sysroot"]
    owners, machine = {}, {}
    for path in paths:
        if sysroot and path.startswith(sysroot + "/"):
            trees = sorted(glob.glob(os.path.join(sysroot, ".packages", "*")))
            holder = next((t for t in trees if os.path.lexists(t + path[len(sysroot):])), None)
            if holder:
                owners[path] = os.path.basename(holder)
        else:
            for candidate in (path, path[4:] if path.startswith("/usr/") else "/usr" + path):
                machine[candidate] = path
    found = subprocess.run(["dpkg-query", "-S", *machine], capture_output=True, text=True).stdout if machine else ""
    for line in found.splitlines():
        package, _, path = line.partition(": ")
        if not line.startswith("diversion ") and path in machine:
            owners.setdefault(machine[path], package.split(",")[0].split(":")[0])
    return owners


def file_sums(release, excluded):
    """The SHA-256 of every file of the folder release but those excluded, by
    its path there, in the order os.walk finds them."""
    sums = {}
    for folder, _, files in os.walk(release):
        for n in files:
            path = os.path.relpath(os.path.join(folder, n), release)
            if path not in excluded:
                with open(os.path.join(release, path), "rb") as f:
                    sums[path] = hashlib.sha256(f.read()).hexdigest()
    return sums


def check(release, pairs, outside, source_name=None):
    """Checks the SPDX document of the folder release, which describes every
    file but itself and those outside it, and for each (artifact, build) of
    pairs the artifact's relationships to what the build's program holds,
    and, given the file name of the release's source archive (source_name),
    that each artifact is generated from it; returns a line that says what
    was checked."""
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
    for path, actual in file_sums(release, (spdx[0], *outside)).items():
        if described.get(path) != actual:
            fail(f"the SPDX document gives {path} the SHA256 {described.get(path)}, not its {actual}")
    used = set(re.findall(r"LicenseRef-[A-Za-z0-9.-]+", re.sub(r"<text>.*?</text>", "", text, flags=re.S)))
    defined = {e["LicenseID"][0] for e in parts if "LicenseID" in e and "ExtractedText" in e}
    if used - defined:
        fail(f"the SPDX document uses {sorted(used - defined)} without their text")
    # A package URL is canonical, an epoch's colon not percent-encoded, and
    # a Debian package's names one that its release has: of an architecture
    # the release has, or of all.
    archs = {f"debian-{number}": names for number, names in DEBIAN_ARCHITECTURES.items()}
    for purl in re.findall(r"^ExternalRef: PACKAGE-MANAGER purl (\S+)$", text, flags=re.M):
        if "%3A" in purl.partition("?")[0].upper():
            fail(f"the SPDX document's package URL {purl} percent-encodes a colon")
        qualifiers = dict(q.partition("=")[::2] for q in purl.partition("?")[2].split("&"))
        known = archs.get(qualifiers.get("distro"))
        if purl.startswith("pkg:deb/") and known is not None and qualifiers.get("arch") not in known | {"all"}:
            fail(f"the SPDX document's package URL {purl} names an architecture that release lacks")
    relationships = [r.split()[:3] for r in re.findall(r"^Relationship: (.*)$", text, flags=re.M)]
    packages = {e["SPDXID"][0]: e for e in parts if "PackageName" in e}
    # The document describes each file and artifact; each artifact is
    # generated from the source, where the release holds one; each
    # component is linked into an artifact.
    ids = {e["SPDXID"][0]: e for e in parts if "SPDXID" in e and "SPDXVersion" not in e}
    source = [i for i, e in packages.items() if source_name and e.get("PackageFileName") == [f"./{source_name}"]]
    if source_name and not source:
        fail(f"the SPDX document has no package for the source archive {source_name}")
    for i, e in ids.items():
        file_name = (e.get("FileName") or e.get("PackageFileName") or [None])[0]
        facts = [(file_name, ["SPDXRef-DOCUMENT", "DESCRIBES", i], "described")]
        if "PackageFileName" in e and source and i not in source:
            facts.append((file_name, [i, "GENERATED_FROM", source[0]], "generated from the source"))
        for name, relationship, said in facts:
            if name and relationship not in relationships:
                fail(f"the SPDX document does not say that {name[2:]} is {said}: no {' '.join(relationship)}")
        if not file_name and not any(b == i and kind in ("STATIC_LINK", "DYNAMIC_LINK")
                                     for _, kind, b in relationships):
            fail(f"the SPDX document links {e['PackageName'][0]} ({i}) into no artifact")
    for artifact, build_dir in pairs:
        artifact_id = next((i for i, e in packages.items() if e.get("PackageFileName") == [f"./{artifact}"]), None)
        if artifact_id is None:
            fail(f"the SPDX document has no package for {artifact}")
        related = {packages[b]["PackageName"][0] for a, kind, b in relationships
                   if a == artifact_id and kind == "STATIC_LINK"}
        paths = linked(build_dir)
        owners = owned(build_dir, paths)
        for path in paths:
            owner = owners.get(path)
            if owner is None or owner.split(":", 1)[0] not in related:
                fail(f"{artifact}'s program holds {path}, of {owner}, which the SPDX document does not relate to it")
    return (f"{spdx[0]}: {len(described)} files described with their SHA256; {len(used)} LicenseRefs with "
            f"their text; the components of {len(pairs)} artifacts related to them")

