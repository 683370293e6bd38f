#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""The third-party components that the linker put into a build's program,
read from its link map: the one table from which the notices, the Debian
copyright file and the SPDX document are written.

Each component is the Debian package that provided a file the linker took
something from: an archive it took members of, an object it loaded (both
held in the program, STATIC_LINK), or the C library a dynamic program
needs (not held, DYNAMIC_LINK). The packages are this machine's, or those a
port's sysroot was made of (cmake/debian-sysroot.sh), named NAME:ARCH.
A linked file that no package owns, or a source package that LICENCES
below does not know, stops the run, so a new target cannot leave one out.

The table is made once for each link of the program, and kept in the build
as components.json with the link map's size and time and the checksum of
this file and of packaging/program.py, for every later reader in the build.
"""
import glob
import hashlib
import json
import os
import platform
import re
import subprocess
import sys
from urllib.parse import quote

from debian.deb822 import Packages

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import program  # noqa: E402
import build as facts  # noqa: E402
# The build's facts, for the packaging scripts too (pyflakes takes an
# assignment, not an import, for a name handed on).
build_value, cache_value = facts.build_value, facts.cache_value

# What each source package's linked parts are under, as SPDX licence
# expressions, by the source package's name: the licence facts of the
# release, written here alone. A source that ships in part only as start
# files (crt1.o and the like) may say so apart. LicenseRef- identifiers
# have their text in LICENCE_TEXTS.
GLIBC = {"held": "LGPL-2.1-or-later", "start files": "LicenseRef-glibc-start-files"}
GCC = {"held": "GPL-3.0-or-later WITH GCC-exception-3.1"}
LICENCES = [
    (re.compile(r"glibc$"), GLIBC),
    # Debian's cross C libraries: glibc, built for a port.
    (re.compile(r"cross-toolchain-base(-ports)?$"), GLIBC),
    # The compiler's runtime and C++ library, of any GCC release, native,
    # cross or for Windows.
    (re.compile(r"gcc-(\d+|mingw-w64)(-cross(-ports|-mipsen)?)?$"), GCC),
    # The Windows C runtime and winpthreads: its many licences are those of
    # its copyright file, in full.
    (re.compile(r"mingw-w64$"), {"held": "LicenseRef-mingw-w64-runtime"}),
    # WebAssembly's C library (musl, cloudlibc and WASI's own parts), under
    # the many licences of its copyright file, in full.
    (re.compile(r"wasi-libc$"), {"held": "LicenseRef-wasi-libc"}),
    # LLVM's libc++, of any LLVM release.
    (re.compile(r"llvm-toolchain-\d+$"), {"held": "Apache-2.0 WITH LLVM-exception"}),
]
# glibc's start files, linked into every Linux program, carry this
# exception to its LGPL, as its sources word it (csu/, sysdeps/*/start.S).
GLIBC_START_FILES = (
    "The GNU C Library is free software; you can redistribute it and/or modify it under the terms "
    "of the GNU Lesser General Public License as published by the Free Software Foundation; either "
    "version 2.1 of the License, or (at your option) any later version.\n\n"
    "In addition to the permissions in the GNU Lesser General Public License, the Free Software "
    "Foundation gives you unlimited permission to link the compiled version of this file with "
    "other programs, and to distribute those programs without any restriction coming from the use "
    "of this file. (The GNU Lesser General Public License restrictions do apply in other respects; "
    "for example, they cover modification of the file, and distribution when not linked into "
    "another program.)"
)
# Where a LicenseRef's full text comes from: a fixed text, or the copyright
# file of the component that is under it.
LICENCE_TEXTS = {"LicenseRef-glibc-start-files": GLIBC_START_FILES, "LicenseRef-mingw-w64-runtime": None,
                 "LicenseRef-wasi-libc": None}
# Each licence of the table by its name in Debian's format, and where its
# text comes from: the project's LICENSE, Debian's copy in
# /usr/share/common-licenses, a text of the table's own, and for GCC's
# exception its text from the copyright file of the runtime that carries it.
DEBIAN_NAMES = {
    "MIT": ("Expat", {"license_file": "LICENSE"}),
    "LGPL-2.1-or-later": ("LGPL-2.1+", {"common": ("GNU Lesser General Public License version 2.1", "LGPL-2.1")}),
    "GPL-3.0-or-later WITH GCC-exception-3.1": (
        "GPL-3+ with GCC-exception-3.1",
        {"common": ("GNU General Public License version 3", "GPL-3"), "exception": "GCC RUNTIME LIBRARY EXCEPTION"}),
    "LicenseRef-glibc-start-files": ("LGPL-2.1+ with glibc-start-files exception",
                                     {"text": "LicenseRef-glibc-start-files"}),
}

START_FILES = ("crt1.o", "rcrt1.o", "Scrt1.o", "crti.o", "crtn.o", "gcrt1.o")
# The members of glibc's libc_nonshared.a, which every dynamic program
# links; glibc 2.36's sources of each (debug/stack_chk_fail_local.c,
# stdlib/atexit.c, stdlib/at_quick_exit.c, sysdeps/pthread/pthread_atfork.c)
# carry the start files' exception.
NONSHARED_EXCEPTED = {"stack_chk_fail_local.oS", "atexit.oS", "at_quick_exit.oS", "pthread_atfork.oS"}


def control_fields(path):
    """The fields of a binary package's control file, by name, and its
    source package's name and version, read with python3-debian."""
    with open(path, encoding="utf-8") as f:
        return Packages(f)


def dpkg_owners(paths):
    """The package of this machine that owns each of paths, where /lib and
    /usr/lib are one, asked of dpkg in one call: a dict of path to package."""
    candidates = {}
    for path in paths:
        for candidate in (path, path[4:] if path.startswith("/usr/") else "/usr" + path):
            candidates.setdefault(candidate, path)
    if not candidates:
        return {}
    # dpkg-query fails for the names it does not know, and names the others.
    result = subprocess.run(["dpkg-query", "-S", *candidates], capture_output=True, text=True)
    owners = {}
    for line in result.stdout.splitlines():
        packages, _, path = line.partition(": ")
        if not line.startswith("diversion ") and path in candidates:
            owners.setdefault(candidates[path], packages.split(",", 1)[0].split(":", 1)[0])
    return owners


def dpkg_owner(path):
    """The package of this machine that owns path, or None."""
    return dpkg_owners([path]).get(path)


def dpkg_fields(package):
    """The fields of a package of this machine that the table and BUILDINFO
    take, asked of dpkg: the one reader of an installed package's."""
    fmt = "${Version}\t${source:Package}\t${source:Version}\t${Maintainer}\t${Architecture}"
    out = subprocess.run(["dpkg-query", "-W", "-f=" + fmt, package], capture_output=True, text=True,
                         check=True).stdout
    version, source, source_version, maintainer, arch = out.split("\t")
    return {"Version": version, "source": source, "source_version": source_version,
            "Maintainer": maintainer, "Architecture": arch}


class Build:
    """A configured and built tree, with the sysroot its program links, if any."""

    def __init__(self, path):
        self.path = os.path.realpath(path)
        maps = sorted(glob.glob(os.path.join(self.path, "src", "temperatura*.map")))
        if not maps:
            raise SystemExit(f"no link map in {self.path}/src: build the program first")
        self.map = maps[0]
        self.arch = build_value(self.path, "arch")
        sysroot = build_value(self.path, "sysroot")
        self.sysroot = sysroot if sysroot and os.path.isdir(os.path.join(sysroot, ".packages")) else ""
        program_file = os.path.join(self.path, "src", build_value(self.path, "program"))
        self.program = program_file if os.path.isfile(program_file) else ""

    def absolute(self, path):
        # As `realpath -s` from the build: made absolute and normalised, with
        # its symbolic links kept, as the package database names files.
        return os.path.normpath(os.path.join(self.path, path))

    def linked(self):
        """(file, how) for every file outside the build that the linker took
        something from: "archive", "object", or "excepted" for
        libc_nonshared.a where each member taken carries the start files'
        exception."""
        with open(self.map, encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
        taken = {}
        for archive, member in program.map_taken(text):
            taken.setdefault(self.absolute(archive), set()).add(member)
        found = {}
        for how, paths in (("archive", program.map_archives(text)), ("object", program.map_objects(text))):
            for path in paths:
                path = self.absolute(path)
                if how == "archive" and os.path.basename(path) == "libc_nonshared.a" and \
                        taken.get(path, {None}) <= NONSHARED_EXCEPTED:
                    how = "excepted"
                if not path.startswith(self.path + "/"):
                    found.setdefault(path, how)
        return sorted(found.items())

    def needed(self):
        """The shared libraries the program names (DT_NEEDED)."""
        if not self.program or self.program.endswith((".exe", ".wasm")):
            return []
        return program.needed(program.read_elf(self.program))

    def loaded_shared(self):
        """The shared libraries the map LOADs, by file name."""
        with open(self.map, encoding="utf-8", errors="surrogateescape") as f:
            paths = program.map_shared(f.read())
        return {os.path.basename(p): self.absolute(p) for p in paths}

    def owners(self, paths):
        """The package that owns each linked file, a dict of path to package
        (NAME:ARCH for one of the sysroot's); a file no package owns is left out."""
        found, machine = {}, []
        for path in paths:
            if self.sysroot and path.startswith(self.sysroot + "/"):
                inner = path[len(self.sysroot):]
                for tree in sorted(glob.glob(os.path.join(self.sysroot, ".packages", "*"))):
                    if os.path.lexists(tree + inner):
                        found[path] = f"{os.path.basename(tree)}:{self.arch}"
                        break
            else:
                machine.append(path)
        found.update(dpkg_owners(machine))
        return found

    def package_fields(self, package):
        if ":" not in package:
            return dpkg_fields(package)
        name = package.split(":", 1)[0]
        control = control_fields(os.path.join(self.sysroot, ".packages", name, "DEBIAN", "control"))
        return {"Version": control["Version"], "source": control.source,
                "source_version": str(control.source_version),
                "Maintainer": control["Maintainer"], "Architecture": control["Architecture"]}

    def copyright(self, package):
        name = package.split(":", 1)[0]
        if ":" in package:
            path = os.path.join(self.sysroot, ".packages", name, "usr", "share", "doc", name, "copyright")
        else:
            path = os.path.join("/usr/share/doc", name, "copyright")
        return os.path.realpath(path)


def purl(name, version, arch, source):
    """The package URL of a Debian package in its canonical form, as
    scanners match them: every part but the unreserved characters
    percent-encoded (g++ is g%2B%2B), but the colon of a version's epoch,
    which package URLs leave as it is; the qualifiers sorted by key."""
    distro = platform.freedesktop_os_release().get("VERSION_ID", "")
    qualifiers = {"arch": arch, "distro": f"debian-{distro}", "upstream": source}
    return (f"pkg:deb/debian/{quote(name, safe='')}@{quote(version, safe=':')}?" +
            "&".join(f"{k}={quote(v, safe='')}" for k, v in sorted(qualifiers.items())))


def components(build_dir):
    """The table: one entry a package, in the order of their names, as the
    build keeps it for its link map, or made and kept."""
    build = Build(build_dir)
    stat = os.stat(build.map)
    reader = hashlib.sha256()
    for code in (__file__, program.__file__):
        with open(code, "rb") as f:
            reader.update(f.read())
    reader = reader.hexdigest()
    read_from = {"map": build.map, "size": stat.st_size, "mtime_ns": stat.st_mtime_ns, "reader": reader}
    kept = os.path.join(build.path, "components.json")
    if os.path.exists(kept):
        with open(kept, encoding="utf-8") as f:
            record = json.load(f)
        if record["read_from"] == read_from:
            return record["table"]
    table = make_table(build)
    # Written whole, then renamed: the checks of one build run side by side.
    with open(f"{kept}.{os.getpid()}", "w", encoding="utf-8") as f:
        json.dump({"read_from": read_from, "table": table}, f, indent=2)
    os.replace(f"{kept}.{os.getpid()}", kept)
    return table


def make_table(build):
    """The table, read from the build's link map and its packages."""
    held = {}
    linked = build.linked()
    owners = build.owners([path for path, _ in linked])
    for path, how in linked:
        package = owners.get(path)
        if package is None:
            raise SystemExit(f"no Debian package owns {path}, which the program links")
        held.setdefault(package, []).append((path, how))
    table = []
    for package, files in sorted(held.items()):
        table.append(entry(build, package, "STATIC_LINK", files))
    # A dynamic program holds none of the C library it needs: the package
    # that gave the linker the library named is its dependency.
    loaded = build.loaded_shared()
    needs = {}
    shared = build.owners([loaded[soname] for soname in build.needed() if soname in loaded])
    for soname in build.needed():
        if soname in loaded:
            package = shared.get(loaded[soname])
            if package and package not in held:
                needs.setdefault(package, []).append((loaded[soname], "shared"))
    for package, files in sorted(needs.items()):
        table.append(entry(build, package, "DYNAMIC_LINK", files))
    return table


# The version of a cross package built from a Debian package: that
# package's version and a "crossN" suffix of the cross build's own.
CROSS_VERSION = re.compile(r"^(.+)cross\d+$")


def entry(build, package, link, files):
    fields = build.package_fields(package)
    name, _, arch = package.partition(":")
    licences = next((l for pattern, l in LICENCES if pattern.match(fields["source"])), None)
    if licences is None:
        raise SystemExit(f"packaging/components.py has no licence for source package {fields['source']}"
                         f" ({package}): add it to LICENCES")
    start_only = all(how == "excepted" or how == "object" and os.path.basename(p) in START_FILES
                     for p, how in files)
    licence = licences["start files"] if start_only and "start files" in licences else licences["held"]
    runtime = ""
    if link == "DYNAMIC_LINK":
        licence = licences["held"]
        # A program linked against a cross package's C library is related to
        # that package, which is what it was linked against and what exists
        # (a Debian release need not have the target's architecture); at run
        # time it takes the system's libc6, of the glibc its symbol versions
        # name or later, which the entry says as a requirement.
        if CROSS_VERSION.match(fields["Version"]) and licences is GLIBC and not arch and build.program:
            glibc = program.newest_glibc(program.read_elf(build.program))
            runtime = (f"at run time it takes the system's C library, libc6 of glibc {glibc} or later, "
                       "in place of this package's")
    return {
        "package": package, "name": name, "version": fields["Version"],
        "arch": arch or fields["Architecture"], "source": fields["source"],
        "source_version": fields["source_version"], "supplier": fields["Maintainer"],
        "purl": purl(name, fields["Version"], arch or fields["Architecture"], fields["source"]),
        "licence": licence, "copyright": build.copyright(package), "link": link, "runtime": runtime,
        "files": [p for p, _ in files], "archives": any(how == "archive" for _, how in files),
    }


def licence_text(licence_ref, table):
    """The full text of a LicenseRef that a component of the table is under."""
    text = LICENCE_TEXTS[licence_ref]
    if text is not None:
        return text
    for c in table:
        if c["licence"] == licence_ref:
            with open(c["copyright"], encoding="utf-8") as f:
                return f.read()
    raise SystemExit(f"no component is under {licence_ref}")


def sources(table):
    """The sources a release of the program must ship, NAME=VERSION: the LGPL
    asks for that of a library whose members the program holds, which is
    glibc's where it is linked statically."""
    return [f"glibc={v}" for v in sorted({c["source_version"] for c in table
                                          if c["source"] == "glibc" and c["archives"]})]

