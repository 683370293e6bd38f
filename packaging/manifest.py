#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""The manifest of a folder of artifacts, written once by the code that
makes them (packaging/package.py's make, for packaging/release.py): for
each artifact its file name, its kind (tar.gz, deb, zip, web), the
architecture its package URL names, its SHA-256, the build its program
came from and the shipped build it belongs to, which is the same build
but for a .deb's. The release's documents and the checks of what ships
take every artifact from it, and no other code names an artifact.

In the suite, package.artifacts writes BUILD_DIR/artifacts.json, of the
folder BUILD_DIR/artifacts; in a release, TEMPERATURA_MANIFEST names the
release's own, whose folder is the release being made. Beside each, its
shell form, artifacts.sh, which the shell checks source so that none
starts Python to learn a path: it sets artifacts_folder to the folder, and
artifacts["BUILD KIND"] to the path of BUILD's artifact of that kind.
"""
import hashlib
import json
import os
import shlex


def entry(folder, name, kind, arch, build, of):
    """The manifest's entry of the artifact folder/name, just made."""
    with open(os.path.join(folder, name), "rb") as f:
        sha256 = hashlib.sha256(f.read()).hexdigest()
    return {"file": name, "kind": kind, "arch": arch, "sha256": sha256, "build": os.path.realpath(build),
            "of": os.path.realpath(of)}


def write(path, folder, entries):
    """Writes the manifest of the artifacts entries in folder, and its shell form."""
    folder = os.path.realpath(folder)
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"folder": folder, "artifacts": entries}, f, indent=1)
        f.write("\n")
    with open(os.path.splitext(path)[0] + ".sh", "w", encoding="utf-8") as f:
        f.write(f"artifacts_folder={shlex.quote(folder)}\n")
        for e in entries:
            key, where = f"{e['of']} {e['kind']}", os.path.join(folder, e["file"])
            f.write(f"artifacts[{shlex.quote(key)}]={shlex.quote(where)}\n")


def read(path):
    """The folder a manifest lists, and its entries in the order made."""
    with open(path, encoding="utf-8") as f:
        manifest = json.load(f)
    return manifest["folder"], manifest["artifacts"]


def of_build(build):
    """The manifest a build's checks take: the release's, or the build's own."""
    return os.environ.get("TEMPERATURA_MANIFEST") or os.path.join(build, "artifacts.json")


def find(build, kind):
    """The folder and entry of the build's artifact of that kind."""
    path = of_build(build)
    if not os.path.exists(path):
        raise SystemExit(f"no {path}: package.artifacts makes it")
    folder, entries = read(path)
    for e in entries:
        if e["of"] == os.path.realpath(build) and e["kind"] == kind:
            if not os.path.isfile(os.path.join(folder, e["file"])):
                raise SystemExit(f"no {folder}/{e['file']}, which {path} lists")
            return folder, e
    raise SystemExit(f"{path} lists no {kind} of {build}")

