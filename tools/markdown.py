#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""The code blocks of a Markdown document, by the heading they stand under:
the one reader of the README's commands and examples.

Usage: python3 tools/markdown.py code-block FILE HEADING N
  Prints the Nth fenced code block (from 1) after the heading whose line is
  HEADING ("## Tests"), before the next heading of its level or higher.
"""
import sys


def heading_level(line):
    """The level of a heading line (2 for "## Tests"), or 0 for another line."""
    marks = len(line) - len(line.lstrip("#"))
    return marks if marks and line[marks:marks + 1] == " " else 0


def code_block(lines, heading, wanted):
    """The lines of the wanted-th fenced block under heading."""
    level, blocks, block, fenced = None, 0, [], False
    for line in lines:
        if line.startswith("```"):
            fenced = not fenced
            if level is not None and not fenced:
                blocks += 1
                if blocks == wanted:
                    return block
                block = []
            continue
        if fenced:
            if level is not None:
                block.append(line)
        elif line == heading:
            level = heading_level(line)
        elif level is not None and 0 < heading_level(line) <= level:
            break
    raise SystemExit(f"no code block {wanted} under \"{heading}\"")


def section(lines, heading_start):
    """The lines under the first heading that starts with heading_start
    ("## 1.2.0 - "), up to the next heading of its level or higher."""
    level, found = None, []
    fenced = False
    for line in lines:
        fenced = fenced != line.startswith("```")
        if level is None:
            if not fenced and line.startswith(heading_start) and heading_level(line):
                level = heading_level(line)
            continue
        if not fenced and 0 < heading_level(line) <= level:
            break
        found.append(line)
    if level is None:
        raise SystemExit(f"no heading that starts \"{heading_start}\"")
    return found


def main(argv):
    if len(argv) != 5 or argv[1] != "code-block":
        sys.exit(__doc__.split("\n\n", 1)[1])
    with open(argv[2], encoding="utf-8") as f:
        lines = f.read().split("\n")
    print("\n".join(code_block(lines, argv[3], int(argv[4]))))


if __name__ == "__main__":
    main(sys.argv)
