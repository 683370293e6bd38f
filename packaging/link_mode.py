#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Holds a Linux program's link mode, read from its own ELF file
(packaging/program.py), to the one that docs/release.md's table gives for
its architecture. Run it with Debian's own interpreter.

Usage: python3 packaging/link_mode.py PROGRAM ARCH
  ARCH is the Debian architecture the program was built for. Prints the
  mode; exits 1, saying so, when it is not the table's.
"""
import os
import sys

import program
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import markdown  # noqa: E402

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "release.md")


def documented_link_mode(arch):
    """The first word of the link mode that docs/release.md's table gives for arch."""
    with open(TABLE, encoding="utf-8") as f:
        text = f.read()
    for artifacts, mode in zip(markdown.column(text, "artifact"), markdown.column(text, "link mode")):
        if arch in (a.strip() for a in artifacts.split(",")):
            return mode.split()[0].rstrip(",")
    raise SystemExit(f"docs/release.md's table of link modes has no row for {arch}")


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.split("\n\n", 1)[1])
    path, arch = argv[1:]
    found, documented = program.link_mode(program.read_elf(path)), documented_link_mode(arch)
    print(found)
    if found != documented:
        sys.exit(f"{path} is {found}, by its ELF file; docs/release.md says {documented} for {arch}")


if __name__ == "__main__":
    main(sys.argv)
