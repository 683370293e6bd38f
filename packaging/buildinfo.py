#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Writes a release's BUILDINFO, after Debian's .buildinfo, so that others
can repeat the build: the commit, SOURCE_DATE_EPOCH, every toolchain
package with its version (the build tools, each build's compiler and
linker, the packages of what its program holds, the packages of a port's
sysroot), and each build's compiler flags. It holds no path and no date
but the commit's. (packaging/spdx.py describes what the release holds.)

Usage: python3 packaging/buildinfo.py RELEASE_DIR COMMIT VERSION SOURCE_DATE_EPOCH SOURCE_DIR BUILD_DIR...
"""
import glob
import json
import os
import shutil
import subprocess
import sys

import components

BUILD_TOOLS = ["cmake", "ninja-build", "dpkg", "binutils"]


def installed(package):
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True,
                             check=True).stdout
    return package, version


def toolchain(build):
    """NAME VERSION of each package a build was made with."""
    found = []
    for tool in ("CMAKE_CXX_COMPILER", "CMAKE_LINKER"):
        path = components.cache_value(build, tool)
        path = shutil.which(path) or path if path and not os.path.isabs(path) else path
        if path:
            owner = components.dpkg_owner(os.path.realpath(path))
            if owner is None:
                raise SystemExit(f"no Debian package owns {path}, the {tool} of {build}")
            found.append(installed(owner))
    found += [(c["package"], c["version"]) for c in components.components(build) if c["link"] == "STATIC_LINK"]
    sysroot = components.cache_value(build, "TEMPERATURA_SYSROOT_DIR")
    arch = components.build_value(build, "arch")
    for control in sorted(glob.glob(os.path.join(sysroot, ".packages", "*", "DEBIAN", "control")) if sysroot else []):
        fields = components.control_fields(control)
        found.append((f"{fields['Package']}:{arch}", fields["Version"]))
    return found


def flags(build, source):
    """A build's flags: its command line for main.cpp, without the compiler's
    path, the files and the include folders."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entry = next(e for e in json.load(f) if e["file"].endswith("main.cpp"))
    words = entry["command"].split(" ")
    words[0] = os.path.basename(words[0])
    kept = [w for w in words if not (w.startswith("-I") or source in w or w in ("-o", "-c")
                                     or w.endswith((".o", ".obj")))]
    return " ".join(kept)


def main(argv):
    if len(argv) < 7:
        sys.exit(__doc__.split("\n\n")[-1])
    release, commit, version, epoch, source = argv[1:6]
    builds = argv[6:]
    packages = [installed(p) for p in BUILD_TOOLS]
    for build in builds:
        packages += toolchain(build)
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
    lines = ["Format: 1.0 (after Debian's .buildinfo)", "Source: temperatura", f"Version: {version}",
             f"Commit: {commit}", f"Source-Date-Epoch: {epoch}", f"Build-Architecture: {arch}", "Toolchain:"]
    lines += [f" {p} (= {v})" for p, v in sorted(set(packages), key=lambda pv: f"{pv[0]} {pv[1]}".encode())]
    lines.append("Flags:")
    lines += [f" {os.path.basename(b)}: {flags(b, source)}" for b in builds]
    with open(os.path.join(release, "BUILDINFO"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv)
