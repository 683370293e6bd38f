#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Writes a release's INDEX.md, which says which download fits which
machine, and RELEASE-NOTES.md, this version's entry of CHANGELOG.md. What
each program needs is read from the program inside each archive itself
(packaging/program.py), and a .deb's Depends from its control file, with
python3-debian. Run it with Debian's own interpreter, which has those
modules.

Usage: python3 packaging/index.py RELEASE_DIR VERSION CHANGELOG [--signed]
  --signed: SHA256SUMS is signed, and the index gives the commands that
  check a download against the key the maintainers publish; without it the
  index says the release is unsigned.
"""
import os
import re
import sys
import tarfile
import zipfile

from debian.debfile import DebFile

import program
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import markdown  # noqa: E402

# The commands that check a download, for a POSIX shell: the key the
# release holds goes into a keyring of its own, in a new folder, and is
# taken only if gpg's VALIDSIG line, which ends with the fingerprint of the
# signing key's primary key, names the published one. gpg, not gpgv, which
# Debian 13 no longer installs with apt.
CHECK = [
    "fpr=$(printf '%s' \"$fingerprint\" | tr -d ' ' | tr a-f A-F)",
    "home=$(mktemp -d)",
    "gpg --batch --no-autostart --homedir \"$home\" --import signing-key.asc 2>/dev/null &&",
    "  gpg --batch --no-autostart --homedir \"$home\" --status-fd 1 --verify SHA256SUMS.asc SHA256SUMS 2>/dev/null |",
    "  grep -q \"^\\[GNUPG:\\] VALIDSIG .* ${fpr:-none}\\$\" &&",
    "  sha256sum --ignore-missing -c SHA256SUMS",
]

# The Debian releases a .deb may be installed on: the glibc of each, and
# the architectures it has.
DEBIAN_RELEASES = [
    ("Debian 12 (bookworm)", (2, 36), {"amd64", "arm64", "armel", "armhf", "i386", "mips64el", "mipsel",
                                       "ppc64el", "s390x"}),
    ("Debian 13 (trixie)", (2, 41), {"amd64", "arm64", "armel", "armhf", "i386", "ppc64el", "riscv64",
                                     "s390x"}),
]
# The WASI release whose functions a WebAssembly program may import.
WASI_PREVIEW_1 = "wasi_snapshot_preview1"


def describe(release, name):
    """A line for the index: what the file is and what it needs, or None."""
    path = os.path.join(release, name)
    if name.endswith("-linux.tar.gz"):
        with tarfile.open(path) as tar:
            member = next(m for m in tar.getmembers() if m.name.endswith("/temperatura"))
            arch, mode, kernel, glibc = program.elf_facts(tar.extractfile(member).read())
        if glibc:
            needs = f"the system's C library, glibc {'.'.join(map(str, glibc))} or later"
        else:
            needs = "no library: it holds its own C library, and runs on any Linux system"
        return f"| `{name}` | Linux, {arch} | {mode} | Linux {kernel} or later; {needs} |"
    if name.endswith(".deb"):
        deb = DebFile(path)
        control = deb.debcontrol()
        depends = control["Depends"]
        arch, mode, kernel, _ = program.elf_facts(deb.data.get_content("./usr/bin/temperatura"))
        wanted = re.search(r"libc6 \(>= (\d+)\.(\d+)", depends)
        wanted = (int(wanted.group(1)), int(wanted.group(2))) if wanted else (0, 0)
        deb_arch = control["Architecture"]
        installs = " and ".join(d for d, glibc, archs in DEBIAN_RELEASES if glibc >= wanted and deb_arch in archs)
        installs = installs or f"neither Debian 12 nor 13, which have no {deb_arch}"
        return (f"| `{name}` | Debian, {arch} | {mode} | {installs} (Depends: {depends}): the system's C "
                f"library, which apt updates; Linux {kernel} or later |")
    if name.endswith(("-wasm32-wasi.zip", "-web.zip")):
        with zipfile.ZipFile(path) as z:
            member = next(n for n in z.namelist() if n.endswith("/temperatura.wasm"))
            imports = program.wasm_imports(z.read(member))
        modules = sorted({module for module, _ in imports})
        needs = (f"it imports {len(imports)} functions of {', '.join(modules)} and nothing else: "
                 if modules == [WASI_PREVIEW_1] else f"imports of {', '.join(modules)}: ")
        if name.endswith("-web.zip"):
            return (f"| `{name}` | a web browser with WebAssembly (tested in Chromium) | a page that runs the WASI program | "
                    "a static web server for the unpacked folder (`python3 -m http.server` in it), then its "
                    "index.html; the page gives the program the WASI calls it makes |")
        return (f"| `{name}` | any system, any CPU, with a WASI runtime | WebAssembly, its own C library | "
                f"{needs}a WASI preview 1 runtime, such as node 20 (`node wasi-run.mjs temperatura.wasm`) |")
    if name.endswith(".zip"):
        with zipfile.ZipFile(path) as z:
            member = next(n for n in z.namelist() if n.endswith(".exe"))
            arch, windows, dlls = program.pe_facts(z.read(member))
        return (f"| `{name}` | Windows, {arch} | static, no DLL of its own | {windows}; "
                f"Windows' own {', '.join(dlls)} |")
    if name.endswith(".tar.gz"):
        return f"| `{name}` | the source | | CMake and a C++17 compiler (README.md) |"
    return None


def main(argv):
    if len(argv) not in (4, 5) or argv[4:] not in ([], ["--signed"]):
        sys.exit(__doc__.split("\n\n")[-1])
    release, version, changelog = argv[1:4]
    signed = len(argv) == 5
    with open(changelog, encoding="utf-8") as f:
        entry = markdown.section(f.read(), f"## {version} - ")
    with open(os.path.join(release, "RELEASE-NOTES.md"), "w", encoding="utf-8") as f:
        f.write(f"# temperatura {version}\n\n" + "\n".join(entry).strip("\n") + "\n")
    rows = [r for r in (describe(release, n) for n in sorted(os.listdir(release))) if r]
    if signed:
        signature = ("SHA256SUMS is signed: `SHA256SUMS.asc` is its signature, by the key in "
                     "`signing-key.asc`. What vouches for that key is its fingerprint as the maintainers "
                     "publish it, apart from the release (the project's docs/release.md says where); "
                     "nothing inside the release can. In the folder of your downloads, first set "
                     "`fingerprint` to the published one (`fingerprint=` and its 40 hexadecimal "
                     "digits), then run:\n\n" + "\n".join(["```sh", *CHECK, "```"]) + "\n\n"
                     "It ends with status 0, after sha256sum's \"OK\" for each file you downloaded, "
                     "only if the signature is good, made by the key of that fingerprint, and every "
                     "downloaded file is the one SHA256SUMS lists; otherwise it fails.")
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
    text = [f"# temperatura {version}: which file to download", "",
            "Each program below was read for what it needs; pick the row of your system.", "",
            "| file | for | linked | needs |", "|---|---|---|---|", *rows, "",
            " ".join(others), "",
            "## Checking a download", "", signature, ""]
    with open(os.path.join(release, "INDEX.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    main(sys.argv)
