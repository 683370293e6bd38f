#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""The documents that describe a release, each read from the release's own
files and the builds they were made from (packaging/components.py's table
of what each program holds, packaging/program.py's reading of each program
file): BUILDINFO, how to repeat the build; INDEX.md, which file fits which
machine and how to check a download, with RELEASE-NOTES.md; and the SPDX
document, what every file is and holds. None holds a path or a date but the
commit's, so two runs on one commit write the same bytes. Run it with
Debian's own interpreter, which has python3-debian.

Usage: python3 packaging/documents.py index RELEASE_DIR VERSION CHANGELOG [--signed]
  The index of the source alone, of no artifact. --signed: SHA256SUMS is
  signed, and the index gives the commands that check a download against
  the key the maintainers publish; without it the index says the release
  is unsigned.
       python3 packaging/documents.py spdx RELEASE_DIR COMMIT VERSION SOURCE_DATE_EPOCH MANIFEST [FILE...]
  The artifacts are those MANIFEST lists (packaging/manifest.py), or of
  them the FILEs named, each copied into RELEASE_DIR.
"""
import glob
import hashlib
import os
import re
import shutil
import sys
import tarfile
import time
import zipfile

from debian.deb822 import PkgRelation
from debian.debfile import DebFile

import components
import manifest
from package import ROOT, release_file
import program
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import markdown  # noqa: E402
from build import compile_command, copyright_holder, machine_arch  # noqa: E402

# BUILDINFO

BUILD_TOOLS = ["cmake", "ninja-build", "dpkg", "debhelper", "binutils"]


def installed(package):
    """NAME VERSION of a package of this machine."""
    return package, components.dpkg_fields(package)["Version"]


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
    sysroot = components.build_value(build, "sysroot")
    arch = components.build_value(build, "arch")
    for control in sorted(glob.glob(os.path.join(sysroot, ".packages", "*", "DEBIAN", "control")) if sysroot else []):
        fields = components.control_fields(control)
        found.append((f"{fields['Package']}:{arch}", fields["Version"]))
    return found


def flags(build, source):
    """A build's flags: its command line for main.cpp, without the compiler's
    path, the files and the include folders, and with its sysroot, which is
    where this machine keeps it, named SYSROOT: the Toolchain's packages of
    the build's architecture say what it holds."""
    command = compile_command(build, "main.cpp")
    sysroot = components.build_value(build, "sysroot")
    words = (command.replace(sysroot, "SYSROOT") if sysroot else command).split(" ")
    words[0] = os.path.basename(words[0])
    kept = [w for w in words if not (w.startswith("-I") or source in w or w in ("-o", "-c")
                                     or w.endswith((".o", ".obj")))]
    return " ".join(kept)


def write_buildinfo(release, commit, version, epoch, source, builds):
    """Writes RELEASE/BUILDINFO, after Debian's .buildinfo, so that others can
    repeat the build: the commit, SOURCE_DATE_EPOCH, every toolchain package
    with its version (the build tools, each build's compiler and linker, the
    packages of what its program holds, the packages of a port's sysroot),
    and each build's compiler flags. It holds no path and no date but the
    commit's."""
    packages = [installed(p) for p in BUILD_TOOLS]
    for build in builds:
        packages += toolchain(build)
    arch = machine_arch()
    lines = ["Format: 1.0 (after Debian's .buildinfo)", "Source: temperatura", f"Version: {version}",
             f"Commit: {commit}", f"Source-Date-Epoch: {epoch}", f"Build-Architecture: {arch}", "Toolchain:"]
    lines += [f" {p} (= {v})" for p, v in sorted(set(packages), key=lambda pv: f"{pv[0]} {pv[1]}".encode())]
    lines.append("Flags:")
    lines += [f" {os.path.basename(b)}: {flags(b, source)}" for b in builds]
    with open(os.path.join(release, "BUILDINFO"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")



# INDEX.md and RELEASE-NOTES.md

# The commands that check a download, for a POSIX shell, run in a subshell
# of their own, with the fingerprint and the version the maintainers
# publish: the fingerprint must be 40 hexadecimal digits; the key the
# release holds goes into a keyring of its own, in a new folder removed at
# the end. Before any program reads a file, which a pipe or a link to
# /dev/zero would hold up for ever, the folder is checked whole:
# SHA256SUMS, its signature and the key are regular files, and every
# entry, of any kind or name, is a listed file (a regular one), one of
# their folders, or one of the files that check the release (CHECKS).
# gpg's verdict is then taken whole: a GOODSIG, a VALIDSIG whose primary
# key's fingerprint (its 10th field) is that fingerprint, compared as a
# string, and none of the lines of a bad signature or of a revoked or
# expired key. Every listed file is there with its checksum; last,
# BUILDINFO, which the checksums cover, must have one Version line, the
# version expected. Each failure says in one line what failed; a pass
# names the release. gpg, not gpgv, which Debian 13 no longer installs with
# apt. docs/release.md prints the same lines, as the maintainers publish them.
CHECK = [
    "(",
    "  fail() { echo \"check: FAILED: $*\"; exit 1; }",
    "  case $fingerprint in *[!0-9A-Fa-f\\ ]*) fingerprint= ;; esac",
    "  fpr=$(printf '%s' \"$fingerprint\" | tr -d ' ' | tr a-f A-F)",
    "  [ ${#fpr} -eq 40 ] || fail \"fingerprint= is not 40 hexadecimal digits (spaces aside)\"",
    "  case $version in '' | *[!0-9A-Za-z.+~-]*) fail \"version= is not a version, such as 1.5.0\" ;; esac",
    "  command -v gpg >/dev/null || fail \"gpg is not installed\"",
    "  home=$(mktemp -d) || fail \"no folder for the keyring\"",
    "  trap 'rm -rf \"$home\"' EXIT",
    "  for f in SHA256SUMS SHA256SUMS.asc signing-key.asc; do",
    "    [ -f \"$f\" ] && [ ! -h \"$f\" ] || fail \"$f is missing, or not a regular file\"",
    "  done",
    "  awk '{ f = substr($0, 67); print \"file ./\" f; while (sub(/\\/[^\\/]*$/, \"\", f)) print \"folder ./\" f }",
    "    END { n = split(\"SHA256SUMS SHA256SUMS.asc signing-key.asc dists/stable/Release dists/stable/InRelease \" \\",
    "      \"dists/stable/Release.gpg\", own, \" \"); for (i = 1; i <= n; i++) print \"file ./\" own[i] }' SHA256SUMS >\"$home/may\"",
    "  [ -z \"$(find . -name '*[[:cntrl:]]*')\" ] || fail \"a name here holds a line break or another control character\"",
    "  find . -mindepth 1 | while IFS= read -r e; do",
    "    if [ -h \"$e\" ]; then k='link'; elif [ -d \"$e\" ]; then k='folder'; elif [ -f \"$e\" ]; then k='file'; else k='entry'; fi",
    "    grep -qxF -- \"$k $e\" \"$home/may\" || fail \"SHA256SUMS lists no $k ${e#./}\"",
    "  done || exit 1",
    "  gpg --batch --no-autostart --homedir \"$home\" --import signing-key.asc 2>/dev/null ||",
    "    fail \"signing-key.asc holds no key that gpg reads\"",
    "  signed=$(gpg --batch --no-autostart --homedir \"$home\" --status-fd 1 --verify SHA256SUMS.asc SHA256SUMS \\",
    "    2>/dev/null | fpr=$fpr awk '$1 != \"[GNUPG:]\" { next } $2 == \"GOODSIG\" { good = 1 }",
    "      $2 == \"VALIDSIG\" && $12 == ENVIRON[\"fpr\"] { day = $4 }",
    "      $2 ~ /^(BADSIG|ERRSIG|EXPSIG|EXPKEYSIG|REVKEYSIG|KEYEXPIRED|KEYREVOKED|NO_PUBKEY|FAILURE)$/ { bad = bad \" \" $2 }",
    "      END { if (bad == \"\" && good && day) print day; else print \"gpg:\" (bad ? bad : \" no GOODSIG with a VALIDSIG of this key\") }')",
    "  case $signed in",
    "    gpg:*) fail \"SHA256SUMS.asc is no good signature of SHA256SUMS by the valid key $fpr ($signed)\" ;;",
    "  esac",
    "  sha256sum --quiet --strict -c SHA256SUMS || fail \"a file is missing or not the one SHA256SUMS lists (named above)\"",
    "  [ \"$(grep -c '^Version: ' BUILDINFO)\" = 1 ] || fail \"BUILDINFO has not one Version line\"",
    "  found=$(sed -n 's/^Version: //p' BUILDINFO)",
    "  [ \"$found\" = \"$version\" ] || fail \"this is temperatura $found, not $version\"",
    "  echo \"check: good: temperatura $found, commit $(sed -n 's/^Commit: //p' BUILDINFO), signed on $signed by $fpr\"",
    ")",
]

# How to tell a system's row where `uname -m` cannot: it names the kernel's
# machine, not the system's (an i386 or armhf system on a 64-bit kernel
# says x86_64 or aarch64), and neither byte order nor an Arm float ABI. The
# fifth byte of an ELF file's header is 1 for little-endian, 2 for
# big-endian; Debian's hard-float systems alone load programs through
# ld-linux-armhf.so.3.
PICKING = ("On Debian and the systems made from it, the .deb to take is the one of the architecture that "
           "`dpkg --print-architecture` prints, except on Raspberry Pi OS on ARMv6 (Pi 1, Zero). That "
           "system says armhf, and takes the armel tar.gz, not the armhf .deb or the apt repository: the "
           "armhf program is ARMv7, which that CPU cannot run. `uname -m` names the kernel's machine "
           "(a 32-bit system on a 64-bit kernel says `x86_64` or `aarch64`). Nor does `uname -m` tell a "
           "byte order (`mips` and `mips64` are either) or an Arm float ABI: "
           "`od -An -tu1 -j5 -N1 /bin/sh` prints 1 on a little-endian system and 2 on a big-endian one, "
           "and only a hard-float system has `/lib/ld-linux-armhf.so.3`. Any other system whose CPU is "
           "older than a row's fits a program of an older architecture that holds its own C library: a "
           "tar.gz row, run from where it is unpacked.")

# The architectures of each Debian release, by its number.
DEBIAN_ARCHITECTURES = {
    "12": {"amd64", "arm64", "armel", "armhf", "i386", "mips64el", "mipsel", "ppc64el", "s390x"},
    "13": {"amd64", "arm64", "armel", "armhf", "i386", "ppc64el", "riscv64", "s390x"},
}
# The Debian releases a .deb may be installed on: the glibc of each, and
# the architectures it has.
DEBIAN_RELEASES = [
    ("Debian 12 (bookworm)", (2, 36), DEBIAN_ARCHITECTURES["12"]),
    ("Debian 13 (trixie)", (2, 41), DEBIAN_ARCHITECTURES["13"]),
]
# The WASI release whose functions a WebAssembly program may import.
WASI_PREVIEW_1 = "wasi_snapshot_preview1"


def proven_libc6(deb_arch):
    """What a .deb of architecture deb_arch is proven with, for its row: the
    libc6 packages that the printer check ran with in full and found no
    mismatch, as docs/targets.md's table of those runs lists them."""
    with open(os.path.join(ROOT, "docs", "targets.md"), encoding="utf-8") as f:
        text = f.read()
    rows = zip(*(markdown.column(text, h) for h in ("architecture", "libc6 package", "check", "checked", "mismatches")))
    proven = [libc6 for arch, libc6, check, checked, mismatches in rows
              if arch == deb_arch and check == "printer" and checked.startswith("all ") and mismatches == "0"]
    if not proven:
        return "its printing not yet proven with any Debian release's own libc6"
    return (f"its printing proven on every value with libc6 {' and '.join(proven)} (docs/targets.md); "
            "not yet with a newer glibc")


def describe(release, entry):
    """A line for the index: what the file of a manifest's entry (or the
    source's, of kind "source") is and what it needs."""
    name, kind = entry["file"], entry["kind"]
    path = os.path.join(release, name)
    if kind == "tar.gz":
        with tarfile.open(path) as tar:
            member = next(m for m in tar.getmembers() if m.name.endswith("/temperatura"))
            arch, mode, kernel, glibc = program.elf_facts(tar.extractfile(member).read())
        if glibc:
            needs = f"the system's C library, glibc {glibc} or later"
        else:
            needs = "no library: it holds its own C library, and runs on any Linux system"
        return f"| `{name}` | Linux, {arch} | {mode} | Linux {kernel} or later; {needs} |"
    if kind == "deb":
        deb = DebFile(path)
        control = deb.debcontrol()
        depends = control["Depends"]
        arch, mode, kernel, _ = program.elf_facts(deb.data.get_content("./usr/bin/temperatura"))
        # The glibc that the package's relation on libc6 asks for, at least.
        wanted = (0, 0)
        for alternatives in PkgRelation.parse_relations(depends):
            for relation in alternatives:
                if relation["name"] == "libc6" and relation["version"] and relation["version"][0] == ">=":
                    wanted = tuple(int(n) for n in relation["version"][1].split("-")[0].split(".")[:2])
        deb_arch = control["Architecture"]
        installs = " and ".join(d for d, glibc, archs in DEBIAN_RELEASES if glibc >= wanted and deb_arch in archs)
        installs = installs or f"no release of Debian here (12 and 13 have no {deb_arch})"
        return (f"| `{name}` | Debian, {arch}; `dpkg --print-architecture`: {deb_arch} | {mode} | {installs} "
                f"(Depends: {depends}): the system's C library, which apt updates, {proven_libc6(deb_arch)}; "
                f"Linux {kernel} or later |")
    if entry["arch"] == "wasm32-wasi":
        with zipfile.ZipFile(path) as z:
            member = next(n for n in z.namelist() if n.endswith("/temperatura.wasm"))
            imports = program.wasm_imports(z.read(member))
        modules = sorted({module for module, _ in imports})
        needs = (f"it imports {len(imports)} functions of {', '.join(modules)} and nothing else: "
                 if modules == [WASI_PREVIEW_1] else f"imports of {', '.join(modules)}: ")
        if kind == "web":
            return (f"| `{name}` | a web browser with WebAssembly (tested in Chromium) | a page that runs the WASI program | "
                    "a static web server for the unpacked folder (`python3 -m http.server` in it), then its "
                    "index.html; the page gives the program the WASI calls it makes |")
        return (f"| `{name}` | any system, any CPU, with a WASI runtime | WebAssembly, its own C library | "
                f"{needs}a WASI preview 1 runtime, such as node 20 (`node wasi-run.mjs temperatura.wasm`) |")
    if kind == "zip":
        with zipfile.ZipFile(path) as z:
            member = next(n for n in z.namelist() if n.endswith(".exe"))
            arch, windows, dlls = program.pe_facts(z.read(member))
        return (f"| `{name}` | Windows, {arch} | static, no DLL of its own | {windows}; "
                f"Windows' own {', '.join(dlls)} |")
    return f"| `{name}` | the source | | CMake and a C++17 compiler (README.md) |"


def write_index(release, version, changelog, signed, made):
    """Writes RELEASE/RELEASE-NOTES.md, this version's entry of CHANGELOG.md,
    and RELEASE/INDEX.md, which says which download fits which machine (the
    artifacts of the manifest's entries made, and the source), read from the
    program inside each archive itself, and a .deb's Depends from its
    control file; and how to check a download: against the key the
    maintainers publish where the release is signed (SHA256SUMS.asc)."""
    with open(changelog, encoding="utf-8") as f:
        entry = markdown.section(f.read(), f"## {version} - ")
    with open(os.path.join(release, "RELEASE-NOTES.md"), "w", encoding="utf-8") as f:
        f.write(f"# temperatura {version}\n\n" + "\n".join(entry).strip("\n") + "\n")
    source = {"file": release_file(version, ".tar.gz"), "kind": "source", "arch": None}
    listed = list(made) + ([source] if os.path.exists(os.path.join(release, source["file"])) else [])
    rows = [describe(release, e) for e in sorted(listed, key=lambda e: e["file"])]
    if signed:
        signature = ("SHA256SUMS is signed: `SHA256SUMS.asc` is its signature, by the key in "
                     "`signing-key.asc`. What vouches for that key is its fingerprint as the maintainers "
                     "publish it, apart from the release (the project's docs/release.md says where); "
                     "nothing inside the release can, and these commands are printed there too: "
                     "compare them before you run them. The check is of the release's folder whole: "
                     "download every file of it (`sources/` and `dists/` too) into a folder of its own. In "
                     "that folder, first set `fingerprint` to the published one (`fingerprint=` and its 40 "
                     "hexadecimal digits) and `version` to the published version, then run:\n\n" +
                     "\n".join(["```sh", *CHECK, "```"]) + "\n\n"
                     "It ends with status 0 and a line that names the release (its version, commit and "
                     "the signature's date) only if all of this holds. gpg says the signature is good, made "
                     "by the key of that fingerprint, neither revoked nor expired. Every file SHA256SUMS "
                     "lists is here, a plain file with its checksum, and every other entry here is one of "
                     "the files that check the release. The release is of the version you set. Otherwise "
                     "it says in one line what failed, and ends with status 1.")
    else:
        signature = ("This release is unsigned: nothing but the place you downloaded it from vouches for "
                     "SHA256SUMS. Check a download against it with\n\n"
                     "    sha256sum --ignore-missing -c SHA256SUMS")
    # The release's other files, those that it holds: a release made
    # without the sources has neither sources/ nor the VEX document.
    names = os.listdir(release)
    others = []
    if "sources" in names:
        others.append("`sources/` holds the source of the C library that the static programs hold, which its "
                      "licence asks to go with them.")
    others.append("RELEASE-NOTES.md says what changed; BUILDINFO how the release was built; the .spdx file "
                  "lists every file and what each program holds" +
                  (", and the .openvex.json file whether the later fixes of that C library concern them."
                   if any(n.endswith(".openvex.json") for n in names) else "."))
    if os.path.isdir(os.path.join(release, "dists")):
        others.append("`dists/` makes this folder an apt repository of the .debs above, " +
                      ("signed by the same key (`InRelease`), and signed again each week: the project's "
                       "README.md gives the lines that add it, with the published fingerprint." if signed else
                       "but only once signed: it holds the lists, and the Release file that names them "
                       "is written when the release is signed."))
    text = [f"# temperatura {version}: which file to download", "",
            "Each program below was read for what it needs; pick the row of your system.", "",
            "| file | for | linked | needs |", "|---|---|---|---|", *rows, "",
            PICKING, "",
            " ".join(others), "",
            "## Checking a download", "", signature, ""]
    with open(os.path.join(release, "INDEX.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(text))



# The SPDX document

AUTHORS = "The temperatura authors"
# The files that check the release, made after the SPDX document: its
# checksums, their signature and key, and the apt repository's Release
# with its signatures, which packaging/sign.sh writes again at each signing.
CHECKS = ("SHA256SUMS", "SHA256SUMS.asc", "signing-key.asc", "dists/stable/Release", "dists/stable/InRelease",
          "dists/stable/Release.gpg")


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


def write_spdx(release, commit, version, epoch, made):
    """Writes the release's SPDX 2.3 document, temperatura-VERSION.spdx: every
    file of the release, each artifact (the manifest's entries made) a
    package, and each component that the linker put into an artifact's
    program a package of its own, with its supplier, version and package
    URL, related to the artifact by STATIC_LINK or DYNAMIC_LINK. It
    describes every file but itself and those that check the release,
    written after it (CHECKS). The source archive is described where the
    release holds it."""
    spdx_name = release_file(version, ".spdx")
    excluded = {spdx_name, *CHECKS}
    created = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(int(epoch)))
    out = [
        "SPDXVersion: SPDX-2.3", "DataLicense: CC0-1.0", "SPDXID: SPDXRef-DOCUMENT",
        f"DocumentName: {release_file(version, '')}",
        f"DocumentNamespace: https://temperatura.invalid/spdx/{release_file(version, '')}-{commit}",
        f"Creator: Organization: {AUTHORS}", "Creator: Tool: temperatura-packaging-documents.py",
        f"Created: {created}",
    ]
    header = len(out)
    copyright_line = "Copyright (c) " + copyright_holder(ROOT)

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
    source_name = release_file(version, ".tar.gz")
    relationships, described = [], set()
    has_source = os.path.exists(os.path.join(release, source_name))
    if has_source:
        package("SPDXRef-Package-source", "temperatura", version, source_name, f"Organization: {AUTHORS}",
                "MIT", copyright_line, f"pkg:generic/temperatura@{version}")
        relationships.append("SPDXRef-DOCUMENT DESCRIBES SPDXRef-Package-source")
        described.add(source_name)
    held, tables = {}, {}
    for entry in made:
        name, build = entry["file"], entry["build"]
        if not os.path.exists(os.path.join(release, name)):
            raise SystemExit(f"{name} is not in {release}")
        table = components.components(build)
        tables[name] = table
        static = sorted({c["licence"] for c in table if c["link"] == "STATIC_LINK"})
        licence = " AND ".join(["MIT"] + [f"({l})" if " " in l else l for l in static])
        artifact_id = "SPDXRef-Package-" + spdx_id(name)
        package(artifact_id, "temperatura", version, name, f"Organization: {AUTHORS}", licence,
                copyright_line, f"pkg:generic/temperatura@{version}?arch={entry['arch']}&type={entry['kind']}")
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
            relationship = f"{artifact_id} {c['link']} {held[key]}"
            if c["runtime"]:
                relationship += f"\nRelationshipComment: {c['runtime']}"
            relationships.append(relationship)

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
    if len(argv) in (5, 6) and argv[1] == "index" and argv[5:] in ([], ["--signed"]):
        write_index(*argv[2:5], len(argv) == 6, [])
    elif len(argv) >= 7 and argv[1] == "spdx":
        _, made = manifest.read(argv[6])
        write_spdx(*argv[2:6], [e for e in made if not argv[7:] or e["file"] in argv[7:]])
    else:
        sys.exit(__doc__[__doc__.index("Usage:"):])


if __name__ == "__main__":
    main(sys.argv)
