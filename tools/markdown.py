#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""What the project's Markdown documents hold as data: the code blocks of
one, by the heading they stand under (the README's commands and examples),
a section's lines, and the releases of CHANGELOG.md. The one reader of
them.

Usage: python3 tools/markdown.py code-block FILE HEADING N
  Prints the Nth fenced code block (from 1) after the heading whose line is
  HEADING ("## Tests"), before the next heading of its level or higher.
       python3 tools/markdown.py newest-release CHANGELOG
  Prints the version and date of the newest release the changelog lists.
"""
import re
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


RELEASE = re.compile(r"## ([0-9.]+) - ([0-9-]+)$")


def releases(lines):
    """(version, date, lines) of each release a changelog lists under a
    heading "## VERSION - DATE", newest first, as it lists them."""
    found = []
    for line in lines:
        m = RELEASE.match(line)
        if m:
            found.append((m.group(1), m.group(2), []))
        elif line.startswith("## "):
            found.append((None, None, []))  # a heading of another kind, such as Unreleased
        elif found:
            found[-1][2].append(line)
    return [r for r in found if r[0]]


def main(argv):
    if len(argv) == 5 and argv[1] == "code-block":
        with open(argv[2], encoding="utf-8") as f:
            print("\n".join(code_block(f.read().split("\n"), argv[3], int(argv[4]))))
    elif len(argv) == 3 and argv[1] == "newest-release":
        with open(argv[2], encoding="utf-8") as f:
            version, date, _ = releases(f.read().split("\n"))[0]
        print(version, date)
    else:
        sys.exit(__doc__.split("\n\n", 1)[1])


if __name__ == "__main__":
    main(sys.argv)
