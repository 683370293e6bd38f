#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Judges how a Linux program is linked from its own ELF file, and holds it
to the link mode that docs/release.md's table gives for its architecture.

  static      an executable (ET_EXEC) with neither loader nor dynamic section
  static-pie  position-independent (ET_DYN) with a dynamic section, no loader
  dynamic     one that names a loader (PT_INTERP)

Usage: python3 packaging/link_mode.py PROGRAM ARCH
  ARCH is the Debian architecture the program was built for. Prints the
  mode; exits 1, saying so, when it is not the table's.
"""
import os
import struct
import sys

ET_EXEC, ET_DYN = 2, 3
PT_DYNAMIC, PT_INTERP = 2, 3
TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "release.md")
TABLE_HEADING = "| artifact | link mode |"


def elf_link_mode(path):
    """The link mode of the ELF program at path, read from its headers."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF":
        raise SystemExit(f"{path} is not an ELF file")
    wide = data[4] == 2
    order = "<" if data[5] == 1 else ">"
    (elf_type,) = struct.unpack_from(order + "H", data, 16)
    if wide:
        (phoff,) = struct.unpack_from(order + "Q", data, 32)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 54)
    else:
        (phoff,) = struct.unpack_from(order + "I", data, 28)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 42)
    segments = {struct.unpack_from(order + "I", data, phoff + i * phentsize)[0] for i in range(phnum)}
    if PT_INTERP in segments:
        return "dynamic"
    if elf_type == ET_DYN and PT_DYNAMIC in segments:
        return "static-pie"
    if elf_type == ET_EXEC and PT_DYNAMIC not in segments:
        return "static"
    return f"unknown (ELF type {elf_type}, segments {sorted(segments)})"


def documented_link_mode(arch):
    """The first word of the link mode that docs/release.md's table gives for arch."""
    with open(TABLE, encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    start = lines.index(TABLE_HEADING) + 2  # past the heading and its rule
    for line in lines[start:]:
        if not line.startswith("|"):
            break
        artifacts, mode = (cell.strip() for cell in line.strip("|").split("|"))
        if arch in (a.strip() for a in artifacts.split(",")):
            return mode.split()[0].rstrip(",")
    raise SystemExit(f"docs/release.md's table of link modes has no row for {arch}")


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.split("\n\n", 2)[2])
    program, arch = argv[1:]
    found, documented = elf_link_mode(program), documented_link_mode(arch)
    print(found)
    if found != documented:
        sys.exit(f"{program} is {found}, by its ELF file; docs/release.md says {documented} for {arch}")


if __name__ == "__main__":
    main(sys.argv)
