#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Writes the Debian changelog, made from CHANGELOG.md: an entry for each
release, its paragraphs and items as items, dated on its day at as many
minutes past midnight as releases came before it, so that one day's
entries are in order too.

Usage: python3 packaging/debian_changelog.py CHANGELOG MAINTAINER
"""
import datetime
import email.utils
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import markdown  # noqa: E402


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.split("\n\n")[-1])
    with open(argv[1], encoding="utf-8") as f:
        releases = markdown.releases(f.read())
    out = []
    for n, (version, day, lines) in enumerate(releases):
        out.append(f"temperatura ({version}) unstable; urgency=medium\n")
        for line in filter(None, lines):
            if line.startswith("- "):
                out.append(f"  * {line[2:]}")
            elif line.startswith("  "):
                out.append(f"    {line[2:]}")
            else:
                out.append(f"  * {line}")
        minutes = len(releases) - 1 - n
        stamp = datetime.datetime.fromisoformat(day).replace(tzinfo=datetime.timezone.utc)
        stamp += datetime.timedelta(minutes=minutes)
        out.append(f"\n -- {argv[2]}  {email.utils.format_datetime(stamp)}")
        out.append("")
    print("\n".join(out).rstrip("\n"))


if __name__ == "__main__":
    main(sys.argv)
