#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Writes a release's INDEX.md, which says which download fits which
machine, and RELEASE-NOTES.md, this version's entry of CHANGELOG.md. What
each program needs is read from the program inside each archive itself:
its architecture and link mode from its ELF or PE headers, the oldest
Linux kernel it runs on from its ABI note, the C library it needs from the
versions its dynamic section names, and a .deb's Depends from its control
file.

Usage: python3 packaging/index.py RELEASE_DIR VERSION CHANGELOG [--signed]
  --signed: SHA256SUMS is signed, and the index gives the commands that
  check a download against the key the maintainers publish; without it the
  index says the release is unsigned.
"""
import io
import lzma
import os
import re
import struct
import sys
import tarfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import markdown  # noqa: E402

# The commands that check a download, for a POSIX shell: the key the
# release holds is taken only if gpgv's VALIDSIG line, which ends with the
# fingerprint of the signing key's primary key, names the published one.
CHECK = [
    "fpr=$(printf '%s' \"$fingerprint\" | tr -d ' ' | tr a-f A-F)",
    "gpg --dearmor <signing-key.asc >signing-key.gpg &&",
    "  gpgv --keyring ./signing-key.gpg --status-fd 1 SHA256SUMS.asc SHA256SUMS 2>/dev/null |",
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
ELF_MACHINES = {3: "x86 (32-bit)", 8: "MIPS", 20: "PowerPC", 21: "64-bit PowerPC", 22: "IBM Z (s390x)",
                40: "32-bit Arm", 62: "x86-64", 183: "64-bit Arm", 243: "RISC-V"}
PT_DYNAMIC, PT_INTERP, PT_NOTE, PT_LOAD = 2, 3, 4, 1
DT_STRTAB, DT_STRSZ = 5, 10


def elf_facts(data):
    """Architecture, link mode, oldest kernel and glibc needed, from an ELF program."""
    wide, order = data[4] == 2, "<" if data[5] == 1 else ">"
    elf_type, machine = struct.unpack_from(order + "HH", data, 16)
    if wide:
        (phoff,) = struct.unpack_from(order + "Q", data, 32)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 54)
        phdr, ptr = order + "IIQQQQQQ", order + "qQ"
    else:
        (phoff,) = struct.unpack_from(order + "I", data, 28)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 42)
        phdr, ptr = order + "IIIIIIII", order + "iI"
    segments = []
    for i in range(phnum):
        fields = struct.unpack_from(phdr, data, phoff + i * phentsize)
        if wide:
            p_type, _, offset, vaddr, _, filesz, _, _ = fields
        else:
            p_type, offset, vaddr, _, filesz, _, _, _ = fields
        segments.append((p_type, offset, vaddr, filesz))
    types = {s[0] for s in segments}
    mode = "dynamic" if PT_INTERP in types else "static-pie" if elf_type == 3 else "static"
    kernel = None
    for p_type, offset, _, filesz in segments:
        at = offset
        while p_type == PT_NOTE and at + 12 <= offset + filesz:
            namesz, descsz, note_type = struct.unpack_from(order + "III", data, at)
            name = data[at + 12:at + 12 + namesz].rstrip(b"\0")
            desc = at + 12 + (namesz + 3) // 4 * 4
            if name == b"GNU" and note_type == 1 and descsz >= 16:
                _, major, minor, patch = struct.unpack_from(order + "IIII", data, desc)
                kernel = f"{major}.{minor}.{patch}"
            at = desc + (descsz + 3) // 4 * 4
    glibc = None
    if mode == "dynamic":
        dynamic = next(s for s in segments if s[0] == PT_DYNAMIC)
        entries = {}
        size = struct.calcsize(ptr)
        for at in range(dynamic[1], dynamic[1] + dynamic[3], size):
            tag, value = struct.unpack_from(ptr, data, at)
            entries.setdefault(tag, value)
        strtab = file_offset(segments, entries[DT_STRTAB])
        strings = data[strtab:strtab + entries[DT_STRSZ]]
        versions = {tuple(int(n) for n in v.split(b".")) for v in re.findall(rb"GLIBC_(\d+\.\d+(?:\.\d+)?)", strings)}
        glibc = max(versions) if versions else None
    return ELF_MACHINES.get(machine, f"ELF machine {machine}") + (" little-endian" if machine in (8, 21) and order == "<" else ""), mode, kernel, glibc


def file_offset(segments, vaddr):
    for p_type, offset, start, filesz in segments:
        if p_type == PT_LOAD and start <= vaddr < start + filesz:
            return offset + vaddr - start
    raise SystemExit(f"address {vaddr:#x} is in no loaded segment")


def pe_facts(data):
    """Architecture and the DLLs a Windows program imports, from its PE headers."""
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
    optional = pe + 24
    import_rva, _ = struct.unpack_from("<II", data, optional + 112 + 8)  # PE32+, directory 1
    table = []
    for i in range(sections):
        at = optional + optional_size + 40 * i
        _, virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<8sIIII", data, at)
        table.append((virtual_address, max(virtual_size, raw_size), raw_pointer))

    def offset(rva):
        return next(p + rva - va for va, size, p in table if va <= rva < va + size)

    dlls, at = [], offset(import_rva)
    while True:
        name_rva = struct.unpack_from("<I", data, at + 12)[0]
        if name_rva == 0:
            break
        start = offset(name_rva)
        dlls.append(data[start:data.index(b"\0", start)].decode())
        at += 20
    return ("x86-64" if machine == 0x8664 else f"PE machine {machine:#x}"), sorted(dlls, key=str.lower)


def deb_members(path):
    """The members of a Debian package (an ar archive), by name."""
    with open(path, "rb") as f:
        data = f.read()
    members, at = {}, 8
    while at < len(data):
        name, size = data[at:at + 16].decode().strip().rstrip("/"), int(data[at + 48:at + 58])
        members[name] = data[at + 60:at + 60 + size]
        at += 60 + size + size % 2
    return members


def untar_xz(blob, member):
    with tarfile.open(fileobj=io.BytesIO(lzma.decompress(blob))) as tar:
        return tar.extractfile(member).read()


def describe(release, name):
    """A line for the index: what the file is and what it needs, or None."""
    path = os.path.join(release, name)
    if name.endswith("-linux.tar.gz"):
        with tarfile.open(path) as tar:
            program = next(m for m in tar.getmembers() if m.name.endswith("/temperatura"))
            arch, mode, kernel, glibc = elf_facts(tar.extractfile(program).read())
        needs = f"glibc {'.'.join(map(str, glibc))} or later" if glibc else "no library: runs on any Linux system"
        return f"| `{name}` | Linux, {arch} | {mode} | Linux {kernel} or later; {needs} |"
    if name.endswith(".deb"):
        members = deb_members(path)
        control = untar_xz(members["control.tar.xz"], "./control").decode()
        depends = re.search(r"^Depends: (.*)$", control, flags=re.M).group(1)
        arch, mode, kernel, _ = elf_facts(untar_xz(members["data.tar.xz"], "./usr/bin/temperatura"))
        wanted = re.search(r"libc6 \(>= (\d+)\.(\d+)", depends)
        wanted = (int(wanted.group(1)), int(wanted.group(2))) if wanted else (0, 0)
        deb_arch = re.search(r"^Architecture: (.*)$", control, flags=re.M).group(1)
        installs = " and ".join(d for d, glibc, archs in DEBIAN_RELEASES if glibc >= wanted and deb_arch in archs)
        installs = installs or f"neither Debian 12 nor 13, which have no {deb_arch}"
        return f"| `{name}` | Debian, {arch} | {mode} | {installs} (Depends: {depends}); Linux {kernel} or later |"
    if name.endswith(".zip"):
        with zipfile.ZipFile(path) as z:
            program = next(n for n in z.namelist() if n.endswith(".exe"))
            arch, dlls = pe_facts(z.read(program))
        return f"| `{name}` | Windows, {arch} | static, no DLL of its own | Windows' own {', '.join(dlls)} |"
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
