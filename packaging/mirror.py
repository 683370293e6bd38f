#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""What the release fetches from this machine's mirror, with apt state of
its own (cmake/private-apt.sh), so that the machine's apt stays as it is:
the Debian source packages of the C libraries its programs hold parts of,
and the changelog of the newest glibc of this Debian release, which the
VEX document reads. Run it with Debian's own interpreter, which has
python3-debian.

Usage: python3 packaging/mirror.py sources OUTDIR [NAME=VERSION...]
  Fetches into OUTDIR each source package (the .dsc and the files it lists).
       python3 packaging/mirror.py later-glibc FILE
  Writes to FILE the newest glibc's changelog; prints its version.
"""
import gzip
import hashlib
import os
import subprocess
import sys
import tempfile

from debian.deb822 import Dsc
from debian.debfile import DebFile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from build import machine_arch  # noqa: E402

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# What a release may not be passed on without, and how to make one anyway.
NO_SOURCES = "--no-sources makes a release without it, which may not be passed on"


def private_apt(folder, kind):
    """The apt-get options of apt state of our own in folder, from this
    machine's apt sources as lines of kind (deb or deb-src) for this
    machine's architecture, its lists updated; and the mirror of this
    machine's release."""
    script = ('source "$1/cmake/private-apt.sh"; source "$1/tools/lib/debian.sh"; '
              'private_apt "$2" "$3" "$4" || exit 1; printf "%s\\n" "$(apt_mirror)" "${apt_options[@]}"')
    done = subprocess.run(["bash", "-c", script, "private-apt", ROOT, folder, kind, machine_arch()],
                          capture_output=True, text=True)
    if done.returncode:
        raise SystemExit(f"cannot read the {kind} lists of this machine's apt sources")
    mirror, *options = done.stdout.splitlines()
    return options, mirror


def fetch(url, path, sha256=None):
    """Downloads url to path with apt's own helper, checked against sha256
    where one is given; a file that cannot be had stops the release."""
    command = ["/usr/lib/apt/apt-helper", "download-file", url, path] + ([f"SHA256:{sha256}"] if sha256 else [])
    if subprocess.run(command, capture_output=True).returncode:
        raise SystemExit(f"cannot fetch {url}, the source of a C library the release links ({NO_SOURCES})")


def sources(out, wanted):
    """Fetches into out the source package of each NAME=VERSION wanted:
    with apt-get source, or, for a version the archive's index no longer
    lists, from the archive's pool, each file checked against the .dsc."""
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as apt:
        options, mirror = private_apt(apt, "deb-src")
        for source in wanted:
            name, version = source.split("=", 1)
            print(f"== sources: {name} {version}", file=sys.stderr)
            if subprocess.run(["apt-get", *options, "source", "--download-only", source], cwd=out,
                              capture_output=True).returncode == 0:
                continue
            # Kept in the pool for the binaries built with it, but not in the
            # index. Debian's pool files a source under its first letter, or
            # its first four for one named lib*: pool/main/libx/libxml2.
            prefix = name[:4] if name.startswith("lib") and len(name) > 3 else name[:1]
            pool = f"{mirror}pool/main/{prefix}/{name}"
            dsc = f"{name}_{version.split(':', 1)[-1]}.dsc"
            fetch(f"{pool}/{dsc}", os.path.join(out, dsc))
            with open(os.path.join(out, dsc), encoding="utf-8") as f:
                listed = Dsc(f)["Checksums-Sha256"]
            for entry in listed:
                path = os.path.join(out, entry["name"])
                if not os.path.isfile(path):
                    fetch(f"{pool}/{entry['name']}", path, entry["sha256"])
                with open(path, "rb") as f:
                    if hashlib.sha256(f.read()).hexdigest() != entry["sha256"]:
                        raise SystemExit(f"{path} is not the file {dsc} lists")


def later_glibc(changelog):
    """Writes to changelog the changelog of the newest glibc that this
    machine's apt sources have for its Debian release (the security
    suite's, where it is newer than the point release's), read from that
    glibc's own libc6 package; returns its version."""
    with tempfile.TemporaryDirectory() as apt:
        options, _ = private_apt(apt, "deb")
        if subprocess.run(["apt-get", *options, "download", "libc6"], cwd=apt, capture_output=True).returncode:
            raise SystemExit("cannot fetch this release's newest libc6, whose changelog the VEX document reads")
        deb = DebFile(next(os.path.join(apt, n) for n in os.listdir(apt) if n.startswith("libc6_")))
        with open(changelog, "wb") as f:
            f.write(gzip.decompress(deb.data.get_content("./usr/share/doc/libc6/changelog.Debian.gz")))
        return deb.debcontrol()["Version"]


def main(argv):
    if len(argv) >= 3 and argv[1] == "sources":
        sources(argv[2], argv[3:])
    elif len(argv) == 3 and argv[1] == "later-glibc":
        print(later_glibc(argv[2]))
    else:
        sys.exit(__doc__[__doc__.index("Usage:"):])


if __name__ == "__main__":
    main(sys.argv)
