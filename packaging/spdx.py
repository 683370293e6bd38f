#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Writes the release's SPDX 2.3 document, temperatura-VERSION.spdx: every
file of the release, each artifact a package, and each component that the
linker put into an artifact's program (packaging/components.py) a package
of its own, with its supplier, version and package URL, related to the
artifact by STATIC_LINK or DYNAMIC_LINK. It holds no path and no date but
the commit's, so two runs on one commit write the same bytes.

The document describes every file but itself and the files that check the
release, written after it: SHA256SUMS, which lists the document, its
signature and the public key.

Usage: python3 packaging/spdx.py RELEASE_DIR COMMIT VERSION SOURCE_DATE_EPOCH BUILD_DIR...
  Each BUILD_DIR is a build whose artifacts are in RELEASE_DIR: the tar.gz
  or zip its build.txt names (a WASI build's page zip too), or the .deb of
  a Debian build. The source
  archive is described where RELEASE_DIR holds it.
"""
import hashlib
import os
import re
import sys
import time

import components

AUTHORS = "The temperatura authors"
# The files that check the release, made after this document.
CHECKS = ("SHA256SUMS", "SHA256SUMS.asc", "signing-key.asc")


def checksums(path):
    with open(path, "rb") as f:
        data = f.read()
    return hashlib.sha1(data).hexdigest(), hashlib.sha256(data).hexdigest()


def release_files(release, excluded):
    """Every file of the release, as ./PATH, sorted in the C locale."""
    found = []
    for folder, _, files in os.walk(release):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), release)
            if path not in excluded:
                found.append(path)
    return sorted(found, key=lambda p: p.encode())


def spdx_id(text):
    """An SPDX identifier made of text: letters, digits, dots and dashes."""
    return re.sub(r"[^A-Za-z0-9.-]", "-", text)


def supplier(maintainer):
    """A Debian Maintainer field ("Name <mail>") as an SPDX supplier: a team,
    which Debian gives a list's address, is an Organization; anyone else a
    Person."""
    m = re.fullmatch(r"(.*?)\s*<(.*)>", maintainer)
    if not m:
        return f"Organization: {maintainer}"
    name, mail = m.groups()
    team = re.search(r"@lists\.|@tracker\.debian\.org$|^team\+", mail)
    return f"{'Organization' if team else 'Person'}: {name} ({mail})"


# What a package URL's arch says of an artifact that no Debian architecture names.
NON_DEBIAN_ARCH = {"Windows": "win64", "WASI": "wasm32-wasi"}


def artifacts(release, builds):
    """(file name, build, kind) of each artifact a build made."""
    found = []
    for build in builds:
        # A Debian build (packaging/debian-build.sh) sets no link mode of the release's.
        if components.build_value(build, "system") == "Linux" and not components.build_value(build, "link"):
            found.append((components.build_value(build, "deb"), build, "deb"))
            continue
        archive = components.build_value(build, "archive")
        system = components.build_value(build, "system")
        if system == "WASI":
            found.append((archive + ".zip", build, "zip"))
            found.append((components.build_value(build, "page") + ".zip", build, "web"))
            continue
        extension = ".zip" if system == "Windows" else ".tar.gz"
        found.append((archive + extension, build, extension.lstrip(".")))
    for name, _, _ in found:
        if not os.path.exists(os.path.join(release, name)):
            raise SystemExit(f"{name} is not in {release}")
    return found


def document(release, commit, version, epoch, builds):
    spdx_name = f"temperatura-{version}.spdx"
    excluded = {spdx_name, *CHECKS}
    created = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(int(epoch)))
    out = [
        "SPDXVersion: SPDX-2.3", "DataLicense: CC0-1.0", "SPDXID: SPDXRef-DOCUMENT",
        f"DocumentName: temperatura-{version}",
        f"DocumentNamespace: https://temperatura.invalid/spdx/temperatura-{version}-{commit}",
        f"Creator: Organization: {AUTHORS}", "Creator: Tool: temperatura-packaging-spdx.py",
        f"Created: {created}",
    ]
    header = len(out)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "LICENSE"), encoding="utf-8") as f:
        copyright_line = next(line.strip() for line in f if line.startswith("Copyright"))

    def package(spdxid, name, package_version, file_name, supplied_by, licence, copyright_text, purl=None):
        out.extend(["", f"PackageName: {name}", f"SPDXID: {spdxid}", f"PackageVersion: {package_version}"])
        if file_name:
            sha1, sha256 = checksums(os.path.join(release, file_name))
            out.append(f"PackageFileName: ./{file_name}")
        out.extend([f"PackageSupplier: {supplied_by}", "PackageDownloadLocation: NOASSERTION",
                    "FilesAnalyzed: false"])
        if file_name:
            out.extend([f"PackageChecksum: SHA1: {sha1}", f"PackageChecksum: SHA256: {sha256}"])
        out.extend(["PackageLicenseConcluded: NOASSERTION", f"PackageLicenseDeclared: {licence}",
                    f"PackageCopyrightText: {copyright_text}"])
        if purl:
            out.append(f"ExternalRef: PACKAGE-MANAGER purl {purl}")

    # The source, and each artifact built from it, with what its program holds.
    source_name = f"temperatura-{version}.tar.gz"
    relationships, described = [], set()
    has_source = os.path.exists(os.path.join(release, source_name))
    if has_source:
        package("SPDXRef-Package-source", "temperatura", version, source_name, f"Organization: {AUTHORS}",
                "MIT", copyright_line, f"pkg:generic/temperatura@{version}")
        relationships.append("SPDXRef-DOCUMENT DESCRIBES SPDXRef-Package-source")
        described.add(source_name)
    held, tables = {}, {}
    for name, build, kind in artifacts(release, builds):
        table = components.components(build)
        tables[name] = table
        static = sorted({c["licence"] for c in table if c["link"] == "STATIC_LINK"})
        licence = " AND ".join(["MIT"] + [f"({l})" if " " in l else l for l in static])
        arch = NON_DEBIAN_ARCH.get(components.build_value(build, "system")) or components.build_value(build, "arch")
        artifact_id = "SPDXRef-Package-" + spdx_id(name)
        package(artifact_id, "temperatura", version, name, f"Organization: {AUTHORS}", licence,
                copyright_line, f"pkg:generic/temperatura@{version}?arch={arch}&type={kind}")
        relationships.append(f"SPDXRef-DOCUMENT DESCRIBES {artifact_id}")
        if has_source:
            relationships.append(f"{artifact_id} GENERATED_FROM SPDXRef-Package-source")
        described.add(name)
        for c in table:
            key = (c["package"], c["version"], c["licence"])
            if key not in held:
                held[key] = "SPDXRef-Component-" + spdx_id(f"{c['package']}-{c['version']}-{len(held) + 1}")
                package(held[key], c["name"], c["version"], None, supplier(c["supplier"]), c["licence"],
                        "NOASSERTION", c["purl"])
            relationships.append(f"{artifact_id} {c['link']} {held[key]}")

    # Every other file of the release, before the packages: in this format a
    # file after a package is taken to be inside it.
    files = []
    for n, path in enumerate(release_files(release, excluded | described), 1):
        sha1, sha256 = checksums(os.path.join(release, path))
        file_id = f"SPDXRef-File-{n}"
        files.extend(["", f"FileName: ./{path}", f"SPDXID: {file_id}", f"FileChecksum: SHA1: {sha1}",
                      f"FileChecksum: SHA256: {sha256}", "LicenseConcluded: NOASSERTION",
                      "LicenseInfoInFile: NOASSERTION", "FileCopyrightText: NOASSERTION"])
        relationships.append(f"SPDXRef-DOCUMENT DESCRIBES {file_id}")
    out[header:header] = files

    out.append("")
    out.extend(f"Relationship: {r}" for r in relationships)
    # The full text of every licence of the release's own naming.
    every_table = [c for table in tables.values() for c in table]
    refs = sorted({ref for c in every_table for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", c["licence"])})
    for ref in refs:
        text = components.licence_text(ref, every_table)
        out.extend(["", f"LicenseID: {ref}", f"ExtractedText: <text>{text.rstrip()}</text>",
                    f"LicenseName: {ref[len('LicenseRef-'):]}"])
    with open(os.path.join(release, spdx_name), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def main(argv):
    if len(argv) < 6:
        sys.exit(__doc__.split("\n\n")[-1])
    release, commit, version, epoch = argv[1:5]
    document(release, commit, version, epoch, [os.path.realpath(b) for b in argv[5:]])


if __name__ == "__main__":
    main(sys.argv)
