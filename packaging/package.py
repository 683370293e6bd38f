#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""The release's artifacts, each made once from a build: the tar.gz of a
Linux program and its Debian package (made by dpkg-buildpackage from
debian/, of the same preset), the Windows zip, and the WASI program's zip
and its page's, with the notices they carry; and what debian/ takes from
here: the package's copyright file, the Debian changelog and a port's
Depends.

Each artifact's folder is staged by the build's own install (its
components only list files); what the program owes to what is linked
into it is written here, from the table of its components
(packaging/components.py). The same sources give the same bytes wherever
and whenever they are made: every owner, mode and time is fixed, to
SOURCE_DATE_EPOCH, and every archive lists its files in order.

Usage: python3 packaging/package.py copyright [DEBIAN_BUILD]  (the source's without one)
       python3 packaging/package.py changelog                 (debian/changelog, from CHANGELOG.md)
       python3 packaging/package.py libc-depends PROGRAM
"""
import datetime
import email.utils
import io
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import textwrap
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import components  # noqa: E402
import manifest  # noqa: E402
import markdown  # noqa: E402
import program  # noqa: E402
from build import copyright_holder, run  # noqa: E402

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MAINTAINER = "temperatura maintainers <maintainers@temperatura.invalid>"


def stage(build, folder, component):
    """Installs one component of the build into folder."""
    run(["cmake", "--install", build, "--component", component, "--prefix", folder])


# The plain build that the notices tell a user to relink with (docs/check.sh
# reads it here, where the notices are written).
RELINK_PLAIN = "cmake -S . -B build/plain && cmake --build build/plain"


def notices(build):
    """The notices a build's program owes to what is linked into it, from
    its components: every Debian package that provided a file the linker
    took something from, with its version, its source package and its
    copyright file in full, each licence they refer to in Debian's
    /usr/share/common-licenses, and what the licences ask of a release.

    The LGPL asks for the source of glibc where the program holds members
    of its static libraries (components.sources). glibc's start files,
    all of glibc that a dynamic program holds, carry its exception, which
    lets any program hold them without conditions, and the compiler's
    runtime carries GCC's runtime exception: neither needs its source
    shipped."""
    table = components.components(build)
    held = [c for c in table if c["link"] == "STATIC_LINK"]
    version = components.build_value(build, "version")
    out = [textwrap.dedent(f"""\
        Third-party notices for temperatura {version}

        temperatura is under the MIT licence (LICENSE). The program in this package
        also holds parts of the libraries below, linked into it when it was built:
        the C library and the compiler's runtime. Each is named as the Debian
        package that provided it, with its version and the source package it was
        built from, and its copyright and licence follow in full, as that package
        gives them.
        """)]
    needs = ""
    elf = os.path.join(build, "src", "temperatura")
    if os.path.isfile(elf):
        needs = program.newest_glibc(program.read_elf(elf))
    if components.sources(table):
        out.append(textwrap.dedent(f"""\
            Sources: the release holds, in sources/, the Debian source package of every
            C library that its programs hold parts of (.dsc files, with the files they
            list). Any source package named below can also be fetched from a Debian
            mirror with `apt-get source NAME=VERSION`.

            Relinking: {release_file(version, '.tar.gz')}, in the same release, is the whole
            source of the program. To run it with a changed C library, link it
            dynamically with a plain build:
            `{RELINK_PLAIN}`; or statically,
            as the release does, against the library installed rather than Debian's
            packages of it:
            `cmake --preset release -DTEMPERATURA_DEBIAN_SYSROOT=OFF -DBUILD_TESTING=OFF`
            and `cmake --build --preset release`.
            """))
    elif needs:
        out.append(textwrap.dedent(f"""\
            The program is linked dynamically: it needs the system's C library,
            glibc {needs} or later. Of glibc it holds only the start files, which
            glibc's licence lets any program hold without conditions, and the
            compiler's runtime is under GCC's runtime library exception: neither asks
            for its source to be shipped with the program. Both sources can be fetched
            from a Debian mirror with `apt-get source NAME=VERSION`.
            """))
    out.append("".join(f"Package: {c['package']} {c['version']} (source: {c['source']} {c['source_version']})\n"
                       for c in held))
    text = "\n".join(out)
    # Each copyright file once, then in full every licence they refer to in
    # Debian's /usr/share/common-licenses, which a user of another system lacks.
    shown, licences = set(), set()
    for c in held:
        if c["copyright"] in shown:
            continue
        shown.add(c["copyright"])
        with open(c["copyright"], encoding="utf-8") as f:
            copyright_text = f.read()
        text += f"\n==== {c['package']}: /usr/share/doc/{c['name']}/copyright\n\n{copyright_text}"
        licences.update(re.findall(r"/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9]", copyright_text))
    for licence in sorted(licences):
        if os.path.isfile(licence):
            with open(licence, encoding="utf-8") as f:
                text += f"\n==== {licence}\n\n{f.read()}"
    return text


def tar_gz(folder, name, out, epoch, program_name):
    """Writes out (a .tar.gz) of folder as NAME/: GNU tar's format, root's
    owner, the program 0755, every other file 0644 and folder 0755, all at
    epoch; compressed by gzip -9n, as Debian compresses."""
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for path in sorted_tree(folder):
            info = tar.gettarinfo(os.path.join(folder, path) if path else folder, os.path.join(name, path).rstrip("/"))
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            info.mtime = epoch
            info.mode = 0o755 if info.isdir() or path == program_name else 0o644
            if info.isfile():
                with open(os.path.join(folder, path), "rb") as f:
                    tar.addfile(info, f)
            else:
                tar.addfile(info)
    with open(out, "wb") as f:
        f.write(gzip_bytes(data.getvalue()))


def sorted_tree(folder):
    """"" for folder itself, then every path under it, in GNU tar's
    --sort=name order: each folder's entries by name, bytewise, a folder
    followed by what it holds."""
    found = [""]
    for entry in sorted(os.listdir(folder), key=os.fsencode):
        path = os.path.join(folder, entry)
        found.append(entry)
        if os.path.isdir(path) and not os.path.islink(path):
            found += [os.path.join(entry, p) for p in sorted_tree(path)[1:]]
    return found


def zip_folder(folder, name, out, epoch, program_name):
    """Writes out (a .zip) of folder's files as NAME/...: no folder entries
    and no extra fields (owners, access times), the program 0755 and every
    other file 0644, each at epoch in UTC."""
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(out, "w") as z:
        for path in sorted_tree(folder):
            full = os.path.join(folder, path)
            if not os.path.isfile(full):
                continue
            info = zipfile.ZipInfo(os.path.join(name, path), stamp)
            info.create_system = 3  # the modes below are Unix's
            info.external_attr = (0o100755 if path == program_name else 0o100644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(full, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)


def release_file(version, suffix):
    """The name of a file of the whole release's, not of one target's, for
    every reader: its source archive (".tar.gz", which release.py makes with
    git archive, of the one folder named with no suffix), its SPDX document
    (".spdx") and its VEX document (".openvex.json")."""
    return f"temperatura-{version}{suffix}"


# What a package URL's arch says of an artifact that no Debian architecture names.
NON_DEBIAN_ARCH = {"Windows": "win64", "WASI": "wasm32-wasi"}


def make(build, out, epoch, debian=None):
    """Makes every artifact of a build into folder out, the Debian package
    from its Debian build where one is given; returns their entries for the
    manifest (packaging/manifest.py), in the order made. The one place
    that names an artifact's file."""
    system = components.build_value(build, "system")
    program_name = components.build_value(build, "program")
    arch = NON_DEBIAN_ARCH.get(system) or components.build_value(build, "arch")
    made = []
    text = notices(build)
    if system == "Windows":
        # Text files in the Windows zip end their lines as Windows' own do.
        text = text.replace("\n", "\r\n")
    with tempfile.TemporaryDirectory() as work:
        parts = [("archive", components.build_value(build, "archive"))]
        if system == "WASI":
            parts.append(("page", components.build_value(build, "page")))
        for component, name in parts:
            folder = os.path.join(work, name)
            stage(build, folder, component)
            with open(os.path.join(folder, "THIRD-PARTY-NOTICES.txt"), "w", encoding="utf-8", newline="") as f:
                f.write(text)
            if system == "Linux":
                tar_gz(folder, name, os.path.join(out, name + ".tar.gz"), epoch, program_name)
                made.append(manifest.entry(out, name + ".tar.gz", "tar.gz", arch, build, build))
            else:
                zip_folder(folder, name, os.path.join(out, name + ".zip"), epoch, program_name)
                kind = "web" if component == "page" else "zip"
                made.append(manifest.entry(out, name + ".zip", kind, arch, build, build))
    if debian:
        made.append(manifest.entry(out, components.build_value(debian, "deb"), "deb", arch, debian, build))
    return made


def deb(source, preset, arch, out):
    """Makes PRESET's Debian package for Debian architecture ARCH into folder
    out, with dpkg-buildpackage in the source tree (debian/rules), which
    writes it beside the tree; returns the Debian build it was made of."""
    # The build dependencies of a port are the build machine's cross
    # compiler, which dpkg-checkbuilddeps does not know: -d.
    run(["dpkg-buildpackage", "-us", "-uc", "-b", "-d", f"-a{arch}"], cwd=source,
        env=dict(os.environ, TEMPERATURA_PRESET=preset))
    debian = os.path.join(source, "build", preset + "-debian")
    name = components.build_value(debian, "deb")
    os.replace(os.path.join(source, "..", name), os.path.join(out, name))
    return debian


def gzip_bytes(data):
    """data as gzip -9n compresses it, as Debian compresses a package's files."""
    return subprocess.run(["gzip", "-9n"], input=data, capture_output=True, check=True).stdout


def libc_depends(binary):
    """Debian's Depends of a program that needs the C library alone, at the
    glibc version its symbols ask for: a port built on the cross compiler's
    own glibc has no packages of it whose symbols dpkg-shlibdeps could read."""
    elf = program.read_elf(binary)
    beyond = program.beyond_libc(elf)
    if beyond:
        raise SystemExit(f"no symbols here to depend on {' '.join(beyond)}")
    return f"libc6 (>= {program.newest_glibc(elf)})"


def copyright_file(build=None):
    """The Debian copyright file, in Debian's machine-readable format: the
    program's own licence, then, for the program file of a Debian build,
    the licences of the components it holds, each with its text or
    Debian's copy of it; without a build, the source's (debian/copyright).
    Blank lines of a text are written " ."."""
    table = [c for c in components.components(build) if c["link"] == "STATIC_LINK"] if build else []
    holder = copyright_holder(ROOT)
    licences = ["MIT"] + sorted({c["licence"] for c in table})
    held = ", ".join(f"{c['package']} {c['version']}" for c in table)
    out = ["Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
           "Upstream-Name: temperatura", "", "Files: *", f"Copyright: {holder}", "License: Expat"]
    if table:
        out += ["", "Files: usr/bin/temperatura", f"Copyright: {holder}"]
        out += [f" the holders that the copyright file of {c['name']} names" for c in table]
        out += ["License: " + " and ".join(components.DEBIAN_NAMES[name][0] for name in licences),
                "Comment: The program holds the parts of these packages that the linker",
                f" took: {held}. Their copyright files say the rest."]
    for licence in licences:
        text = "\n".join(" " + line if line.strip() else " ." for line in
                         licence_text(licence, table).strip("\n").split("\n"))
        out += ["", f"License: {components.DEBIAN_NAMES[licence][0]}", text]
    return "\n".join(out) + "\n"


def licence_text(spdx, table):
    """A licence's text for the copyright file: the project's LICENSE, a
    text of the components table's own, or where Debian keeps its copy,
    with GCC's exception from the copyright file that carries it."""
    _, source = components.DEBIAN_NAMES[spdx]
    if "license_file" in source:
        with open(os.path.join(ROOT, source["license_file"]), encoding="utf-8") as f:
            text = f.read()
        return text[text.index("Permission is hereby granted"):]
    if "text" in source:
        return components.licence_text(source["text"], table)
    name, file = source["common"]
    text = textwrap.fill(f"On Debian systems, the complete text of the {name} is in "
                         f"/usr/share/common-licenses/{file}.", 72)
    if "exception" in source:
        end_words = "requirements of the license of GCC."
        for c in table:
            with open(c["copyright"], encoding="utf-8") as f:
                copyright_text = f.read()
            start = copyright_text.find(source["exception"])
            if start >= 0:
                end = copyright_text.index(end_words, start) + len(end_words)
                return text + " The exception follows.\n\n" + copyright_text[start:end]
        raise SystemExit(f"no copyright file of the table holds {source['exception']}")
    return text


def debian_changelog(changelog):
    """The Debian changelog, made from CHANGELOG.md: an entry for each
    release, its paragraphs and items as items, dated on its day at as many
    minutes past midnight as releases came before it, so that one day's
    entries are in order too."""
    with open(changelog, encoding="utf-8") as f:
        releases = markdown.releases(f.read())
    out = []
    for n, (version, day, lines) in enumerate(releases):
        out.append(f"temperatura ({version}) unstable; urgency=medium\n")
        for line in filter(None, lines):
            if line.startswith("- "):
                out.append(f"  * {line[2:]}")
            elif line.startswith("  "):
                out.append(f"    {line[2:]}")
            else:
                out.append(f"  * {line}")
        stamp = datetime.datetime.fromisoformat(day).replace(tzinfo=datetime.timezone.utc)
        stamp += datetime.timedelta(minutes=len(releases) - 1 - n)
        out.append(f"\n -- {MAINTAINER}  {email.utils.format_datetime(stamp)}")
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def main(argv):
    if argv[1:2] == ["copyright"] and len(argv) <= 3:
        sys.stdout.write(copyright_file(argv[2] if len(argv) == 3 else None))
    elif argv[1:] == ["changelog"]:
        sys.stdout.write(debian_changelog(os.path.join(ROOT, "CHANGELOG.md")))
    elif argv[1:2] == ["libc-depends"] and len(argv) == 3:
        print(f"shlibs:Depends={libc_depends(argv[2])}")
    else:
        sys.exit(__doc__[__doc__.index("Usage:"):])


if __name__ == "__main__":
    main(sys.argv)
