#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""The release's apt repository: the release's folder is its root, and its
.debs, where they already are, are listed under dists/stable/, one list for
each architecture. dists/stable/Release names each list with its SHA-256
and size; packaging/sign.sh signs it (InRelease, Release.gpg) with the
release's key. Every release serves the same suite, so that its folder,
published in place of the last one's, brings apt the new version.
Its dates are the commit's, so two runs on one commit write the same
bytes. Run it with Debian's own interpreter, which has python3-debian.

Usage: python3 packaging/apt_repository.py RELEASE_DIR VERSION SOURCE_DATE_EPOCH
  Writes RELEASE_DIR/dists/stable of the .debs in RELEASE_DIR, and prints
  the architectures it lists; with no .deb it writes nothing.
"""
import email.utils
import hashlib
import os
import sys

from debian.debfile import DebFile

# The suite every release serves, which users name once in their sources.
SUITE = "stable"
COMPONENT = "main"
DISTS = os.path.join("dists", SUITE)
# The files that sign the repository, made after SHA256SUMS, like its signature.
SIGNATURES = (os.path.join(DISTS, "InRelease"), os.path.join(DISTS, "Release.gpg"))


def stanza(release, name):
    """A .deb's architecture, and its entry in that architecture's list: its
    control file, then where it is from the repository's root, its size and
    SHA-256, by which apt refuses any other file served under its name."""
    path = os.path.join(release, name)
    control = DebFile(path).debcontrol()
    with open(path, "rb") as f:
        data = f.read()
    control["Filename"] = name
    control["Size"] = str(len(data))
    control["SHA256"] = hashlib.sha256(data).hexdigest()
    return control["Architecture"], control.dump()


def write(release, version, epoch):
    """Writes the repository of the .debs in release; returns the
    architectures it lists (none, and nothing written, without a .deb)."""
    lists = {}
    for name in sorted(os.listdir(release), key=os.fsencode):
        if name.endswith(".deb"):
            arch, entry = stanza(release, name)
            lists.setdefault(arch, []).append(entry)
    if not lists:
        return []
    sums = []
    for arch, stanzas in sorted(lists.items()):
        relative = f"{COMPONENT}/binary-{arch}/Packages"
        text = "\n".join(stanzas).encode()
        os.makedirs(os.path.join(release, DISTS, os.path.dirname(relative)), exist_ok=True)
        with open(os.path.join(release, DISTS, relative), "wb") as f:
            f.write(text)
        sums.append(f" {hashlib.sha256(text).hexdigest()} {len(text)} {relative}")
    fields = [
        "Origin: temperatura", "Label: temperatura", f"Suite: {SUITE}", f"Codename: {SUITE}",
        f"Version: {version}", f"Date: {email.utils.formatdate(int(epoch), usegmt=True)}",
        f"Architectures: {' '.join(sorted(lists))}", f"Components: {COMPONENT}",
        f"Description: temperatura {version}", "SHA256:", *sums,
    ]
    with open(os.path.join(release, DISTS, "Release"), "w", encoding="utf-8") as f:
        f.write("\n".join(fields) + "\n")
    return sorted(lists)


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__[__doc__.index("Usage:"):])
    print(" ".join(write(*argv[1:])))


if __name__ == "__main__":
    main(sys.argv)
