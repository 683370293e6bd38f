#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Writes a release's INDEX.md, which says which download fits which
machine, and RELEASE-NOTES.md, this version's entry of CHANGELOG.md. What
each program needs is read from the program inside each archive itself,
with pyelftools, pefile and python3-debian: its machine, ABI (`uname -m`,
an Arm program's architecture and float ABI, a MIPS program's size) and
link mode from its ELF or PE headers, the oldest Linux kernel it runs on
from its ABI note, the glibc it needs from its version needs, the oldest
Windows from its PE header, and a .deb's Depends from its control file.
Run it with Debian's own interpreter, which has those modules.

Usage: python3 packaging/index.py RELEASE_DIR VERSION CHANGELOG [--signed]
  --signed: SHA256SUMS is signed, and the index gives the commands that
  check a download against the key the maintainers publish; without it the
  index says the release is unsigned.
"""
import io
import os
import re
import sys
import tarfile
import zipfile

import pefile
from debian.debfile import DebFile
from elftools.elf.elffile import ELFFile
from elftools.elf.gnuversions import GNUVerNeedSection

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
# What an ELF program's machine is called, and what `uname -m` says on a
# system that runs it, by pyelftools' name for e_machine; MIPS and 64-bit
# PowerPC name their byte order, and MIPS its size too.
ELF_MACHINES = {"EM_386": ("x86 (32-bit)", "i686"), "EM_MIPS": ("MIPS", "mips"),
                "EM_PPC64": ("64-bit PowerPC", "ppc64"), "EM_S390": ("IBM Z (s390x)", "s390x"),
                "EM_ARM": ("32-bit Arm", "armv7l"), "EM_X86_64": ("x86-64", "x86_64"),
                "EM_AARCH64": ("64-bit Arm", "aarch64"), "EM_RISCV": ("RISC-V", "riscv64")}
# Tag_CPU_arch of an Arm program's build attributes, and what `uname -m`
# says on the oldest CPU of that architecture.
ARM_ARCHITECTURES = {4: ("ARMv5TE", "armv5tel"), 5: ("ARMv5TEJ", "armv5tejl"), 6: ("ARMv6", "armv6l"),
                     10: ("ARMv7", "armv7l")}
EF_ARM_ABI_FLOAT_HARD = 0x400
# A 32-bit x86 program does its arithmetic with SSE2, not x87, whose excess
# precision would change the results (build.sse2-arithmetic finds SSE2's
# instructions in the program): older CPUs cannot run it.
I386_CPU = "with SSE2 (Pentium 4, Athlon 64 or later)"
# The oldest Windows of each subsystem version a PE header may ask for.
WINDOWS_VERSIONS = {(5, 2): "Windows XP x64 or Server 2003", (6, 0): "Windows Vista", (6, 1): "Windows 7",
                    (6, 2): "Windows 8", (6, 3): "Windows 8.1", (10, 0): "Windows 10"}


def arm_architecture(elf):
    """An Arm program's CPU architecture, from its build attributes."""
    section = elf.get_section_by_name(".ARM.attributes")
    for subsection in section.iter_subsections() if section else []:
        for subsubsection in subsection.iter_subsubsections():
            for attribute in subsubsection.iter_attributes():
                if attribute.tag == "TAG_CPU_ARCH":
                    return ARM_ARCHITECTURES.get(attribute.value, (f"Arm architecture {attribute.value}", "arm"))
    return ("Arm", "arm")


def elf_facts(data):
    """What an ELF program is for (its machine and ABI, with `uname -m`), its
    link mode, the oldest kernel from its ABI note and the newest glibc
    version its version needs name, read with pyelftools."""
    elf = ELFFile(io.BytesIO(data))
    machine = elf["e_machine"]
    name, uname = ELF_MACHINES.get(machine, (f"ELF machine {machine}", "?"))
    if machine in ("EM_MIPS", "EM_PPC64") and elf.little_endian:
        name += " little-endian"
        uname += "le" if machine == "EM_PPC64" else ""
    if machine == "EM_MIPS":
        name += ", 64-bit (n64)" if elf.elfclass == 64 else ", 32-bit (o32)"
        uname += "64" if elf.elfclass == 64 else ""
    if machine == "EM_386":
        name += ", " + I386_CPU
    if machine == "EM_ARM":
        architecture, uname = arm_architecture(elf)
        uname += " or later"
        name += f", {architecture}, " + ("hard-float" if elf["e_flags"] & EF_ARM_ABI_FLOAT_HARD else "soft-float")
    types = {segment["p_type"] for segment in elf.iter_segments()}
    mode = "dynamic" if "PT_INTERP" in types else "static-pie" if elf["e_type"] == "ET_DYN" else "static"
    kernel = None
    for segment in elf.iter_segments():
        for note in segment.iter_notes() if segment["p_type"] == "PT_NOTE" else []:
            if note["n_type"] == "NT_GNU_ABI_TAG":
                d = note["n_desc"]
                kernel = f"{d['abi_major']}.{d['abi_minor']}.{d['abi_tiny']}"
    versions = set()
    for section in elf.iter_sections():
        if isinstance(section, GNUVerNeedSection):
            for _, needed in section.iter_versions():
                versions |= {aux.name for aux in needed if aux.name.startswith("GLIBC_2")}
    glibc = max((tuple(int(n) for n in v[len("GLIBC_"):].split(".")) for v in versions), default=None)
    return f"{name} (`uname -m`: {uname})", mode, kernel, glibc


def pe_facts(data):
    """Architecture, the oldest Windows it asks for and the DLLs it imports,
    from a Windows program's PE headers, read with pefile."""
    pe = pefile.PE(data=data)
    machine = pe.FILE_HEADER.Machine
    arch = "x86-64" if machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"] else f"PE machine {machine:#x}"
    subsystem = (pe.OPTIONAL_HEADER.MajorSubsystemVersion, pe.OPTIONAL_HEADER.MinorSubsystemVersion)
    windows = (WINDOWS_VERSIONS.get(subsystem, "Windows") +
               " or later, as its PE header asks (subsystem {}.{})".format(*subsystem))
    dlls = sorted((entry.dll.decode() for entry in pe.DIRECTORY_ENTRY_IMPORT), key=str.lower)
    return arch, windows, dlls


def describe(release, name):
    """A line for the index: what the file is and what it needs, or None."""
    path = os.path.join(release, name)
    if name.endswith("-linux.tar.gz"):
        with tarfile.open(path) as tar:
            program = next(m for m in tar.getmembers() if m.name.endswith("/temperatura"))
            arch, mode, kernel, glibc = elf_facts(tar.extractfile(program).read())
        if glibc:
            needs = f"the system's C library, glibc {'.'.join(map(str, glibc))} or later"
        else:
            needs = "no library: it holds its own C library, and runs on any Linux system"
        return f"| `{name}` | Linux, {arch} | {mode} | Linux {kernel} or later; {needs} |"
    if name.endswith(".deb"):
        deb = DebFile(path)
        control = deb.debcontrol()
        depends = control["Depends"]
        arch, mode, kernel, _ = elf_facts(deb.data.get_content("./usr/bin/temperatura"))
        wanted = re.search(r"libc6 \(>= (\d+)\.(\d+)", depends)
        wanted = (int(wanted.group(1)), int(wanted.group(2))) if wanted else (0, 0)
        deb_arch = control["Architecture"]
        installs = " and ".join(d for d, glibc, archs in DEBIAN_RELEASES if glibc >= wanted and deb_arch in archs)
        installs = installs or f"neither Debian 12 nor 13, which have no {deb_arch}"
        return (f"| `{name}` | Debian, {arch} | {mode} | {installs} (Depends: {depends}): the system's C "
                f"library, which apt updates; Linux {kernel} or later |")
    if name.endswith(".zip"):
        with zipfile.ZipFile(path) as z:
            program = next(n for n in z.namelist() if n.endswith(".exe"))
            arch, windows, dlls = pe_facts(z.read(program))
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
        entry = markdown.section(f.read().split("\n"), f"## {version} - ")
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
