#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""What a configured build says: a variable of its CMake cache, or a fact of
its record, build.json (written when it is configured; the shell sources
its other form, build.sh); and a source tree's copyright holder as
LICENSE says: the one reader of each, for Python and, through tools/lib.sh, the shell scripts.

Usage: python3 tools/build.py command BUILD_DIR FILE   (FILE's compile command)
       python3 tools/build.py checked COMMAND...     (runs a CMake configure or build, as run() says)
"""
import json
import os
import re
import subprocess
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
    """A fact of the build's record, build.json; a build that lacks it is configured again."""
    path = os.path.join(build, "build.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            record = json.load(f)
        if name in record:
            return record[name]
    raise SystemExit(f"{build}/build.json says nothing of {name}: configure the build again")


def compile_command(build, name):
    """The command that compiles the source file whose path ends in name, from
    the build's compile_commands.json."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f) if e["file"].endswith(name)]
    if not entries:
        raise SystemExit(f"{build}/compile_commands.json compiles no {name}")
    return entries[0]["command"]


def copyright_holder(source):
    """Who holds the program's copyright, and since when, as LICENSE says
    ("2026 The temperatura authors")."""
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        return re.search(r"^Copyright \(c\) (.*)$", f.read(), flags=re.M).group(1)


def run(command, cwd=None, env=None):
    """Runs command with its output kept, and stops, showing that output (the
    compiler's errors among it), where it fails, or where CMake warned: a
    CMake warning fails a run as a compiler warning does, though CMake
    itself ends such a run with status 0."""
    done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, errors="replace")
    said = done.stdout + done.stderr
    if done.returncode != 0:
        raise SystemExit(f"{said}{' '.join(command)} ended with status {done.returncode}")
    if command[0] == "cmake" and re.search(r"^CMake (Deprecation |Dev )?Warning", said, flags=re.M):
        raise SystemExit(f"{said}CMake warned, which fails the run")


def machine_arch():
    """This machine's Debian architecture."""
    return subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                          check=True).stdout.strip()


def main(argv):
    if argv[1:2] == ["checked"] and len(argv) > 2:
        run(argv[2:])
    elif argv[1:2] == ["command"] and len(argv) == 4:
        print(compile_command(argv[2], argv[3]))
    else:
        sys.exit(__doc__.split("\n\n", 1)[1])


if __name__ == "__main__":
    main(sys.argv)
