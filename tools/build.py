#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""What a configured build says: a variable of its CMake cache, or a fact of
its build.txt (written when it is configured): the one reader of both, for
the shell scripts (through tools/lib.sh) and for Python.

Usage: python3 tools/build.py cache BUILD_DIR NAME
       python3 tools/build.py fact BUILD_DIR NAME
"""
import os
import sys


def cache_value(build, name):
    """A cache variable's value (NAME:TYPE=VALUE), or "" where it has none."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(("#", "//")):
                continue
            key, sep, value = line.rstrip("\n").partition("=")
            if sep and key.split(":", 1)[0] == name:
                return value
    return ""


def build_value(build, name):
    """A fact of build.txt (NAME=VALUE); a build that lacks it is configured again."""
    path = os.path.join(build, "build.txt")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                key, sep, value = line.rstrip("\n").partition("=")
                if sep and key == name:
                    return value
    raise SystemExit(f"{build}/build.txt says nothing of {name}: configure the build again")


def main(argv):
    readers = {"cache": cache_value, "fact": build_value}
    if len(argv) != 4 or argv[1] not in readers:
        sys.exit(__doc__.split("\n\n", 1)[1])
    print(readers[argv[1]](argv[2], argv[3]))


if __name__ == "__main__":
    main(sys.argv)
