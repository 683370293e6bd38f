#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Writes a Debian package's copyright file, in Debian's machine-readable
format, from the table of what the linker put into its program
(packaging/components.py): the program's own licence, then, for the
program file, the licences of the components it holds, each with its text
or Debian's copy of it. Blank lines of a text are written " .".

Usage: python3 packaging/copyright.py BUILD_DIR
"""
import os
import re
import sys
import textwrap

import components

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
def indented(text):
    return "\n".join(" " + line if line.strip() else " ." for line in text.strip("\n").split("\n"))


def licence_text(spdx, table):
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
        for c in table:
            with open(c["copyright"], encoding="utf-8") as f:
                copyright_text = f.read()
            start = copyright_text.find(source["exception"])
            if start >= 0:
                end = copyright_text.index("requirements of the license of GCC.", start) + len(
                    "requirements of the license of GCC.")
                return text + " The exception follows.\n\n" + copyright_text[start:end]
        raise SystemExit(f"no copyright file of the table holds {source['exception']}")
    return text


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__.split("\n\n")[-1])
    table = [c for c in components.components(argv[1]) if c["link"] == "STATIC_LINK"]
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        holder = re.search(r"^Copyright \(c\) (.*)$", f.read(), flags=re.M).group(1)
    licences = ["MIT"] + sorted({c["licence"] for c in table})
    held = ", ".join(f"{c['package']} {c['version']}" for c in table)
    out = ["Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
           "Upstream-Name: temperatura", "", "Files: *", f"Copyright: {holder}", "License: Expat", "",
           "Files: usr/bin/temperatura", f"Copyright: {holder}"]
    out += [f" the holders that the copyright file of {c['name']} names" for c in table]
    out += ["License: " + " and ".join(components.DEBIAN_NAMES[l][0] for l in licences),
            "Comment: The program holds the parts of these packages that the linker",
            f" took: {held}. Their copyright files say the rest."]
    for licence in licences:
        out += ["", f"License: {components.DEBIAN_NAMES[licence][0]}", indented(licence_text(licence, table))]
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv)
