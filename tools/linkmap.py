#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""What a linker's map (-Map=FILE) says a program was made of: the one
reader of link maps, for the notices and for the checks, which import it.
A GNU linker's, or wasm-ld's, which names the input of each part of the
module's sections ("/path/libc.a(printf.o):(printf)").

Usage: python3 tools/linkmap.py archives MAP   the archives it took members of
Each path once, as the map writes it (relative to the build folder, or
absolute), in the map's order.
"""
import re
import sys

# "/path/libc.a(printf.o)" opens a line of the list of archive members
# included, which ends where the discarded sections are listed.
MEMBER = re.compile(r"^(\S+\.a)\(")
TAKEN = re.compile(r"^(\S+\.a)\(([^)]+)\)")
# "LOAD /path/crt1.o" in the memory map; shared libraries are LOADed too,
# and only named, so only objects count.
LOAD = re.compile(r"^LOAD (\S+\.(?:o|obj))$")
OBJECT = re.compile(r"^\S+\.(?:o|obj)$")


# "LOAD /path/libc.so.6": a shared library the linker read.
LOAD_SHARED = re.compile(r"^LOAD (\S+\.so(?:\.\d+)*)$")


# wasm-ld's map: a heading, then a line for each output section and for
# each input part of it, "ADDR OFFSET SIZE   INPUT:(SYMBOL)".
WASM_HEADING = re.compile(r"^\s+Addr\s+Off\s+Size\s+Out\s+In\s+Symbol$")
WASM_INPUT = re.compile(r"^\s+\S+\s+\S+\s+\S+\s+(\S+?):\(")


def wasm_inputs(text):
    """The inputs of a wasm-ld map, each once, or None for another map."""
    lines = text.splitlines()
    if not lines or not WASM_HEADING.match(lines[0]):
        return None
    return unique(m.group(1) for m in map(WASM_INPUT.match, lines[1:]) if m)


def included(text):
    """The lines of the list of archive members included."""
    inputs = wasm_inputs(text)
    if inputs is not None:
        return inputs
    return text.split("\nDiscarded input sections", 1)[0].splitlines()


def archives(text):
    return unique(m.group(1) for m in map(MEMBER.match, included(text)) if m)


def taken(text):
    """The archive members included, as (archive, member) pairs:
    libc.a(glob.o) gives ("libc.a", "glob.o")."""
    return unique(m.groups() for m in map(TAKEN.match, included(text)) if m)


def members(text):
    """The archive members included, by member name: libc.a(glob.o) gives glob.o."""
    return unique(member for _, member in taken(text))


def objects(text):
    inputs = wasm_inputs(text)
    if inputs is not None:
        return [i for i in inputs if OBJECT.match(i)]
    return unique(m.group(1) for m in map(LOAD.match, text.splitlines()) if m)


def shared(text):
    """The shared libraries the linker read, which a program only names."""
    return unique(m.group(1) for m in map(LOAD_SHARED.match, text.splitlines()) if m)


def unique(paths):
    return list(dict.fromkeys(paths))


def main(argv):
    if len(argv) != 3 or argv[1] != "archives":
        sys.exit(__doc__.split("\n\n", 1)[1])
    with open(argv[2], encoding="utf-8", errors="surrogateescape") as f:
        for path in archives(f.read()):
            print(path)


if __name__ == "__main__":
    main(sys.argv)
