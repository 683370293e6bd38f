#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Mutation check: which small faults in the program does the suite let through?

Each mutant is one change at one place of src/*.cpp: a comparison or an
operator swapped, a number moved by one or by a factor of ten, a condition
negated. Every mutant is built in a copy of the tracked tree, never in the
checkout, with one preset (release unless named), and that preset's quick
tests run on it. A mutant that builds and passes has survived: the suite
cannot see that fault, or the change is equivalent (CONTRIBUTING.md lists
the known ones). A fault only a sanitizer sees needs --preset sanitize; a
line only Windows compiles, --preset windows-x64.

Usage: python3 tools/mutants.py [--preset PRESET] [--only REGEX]    (from the project's root)
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

from presets import excluded_labels

SWAPS = [(r"<=", "<"), (r"(?<![<>=!])<(?![<=])", "<="), (r">=", ">"),
         (r"(?<![<>=-])>(?![>=])", ">="), (r"==", "!="), (r"!=", "=="),
         (r"&&", "||"), (r"\|\|", "&&"), (r"(?<![+eE])\+(?![+=])", "-"),
         (r"(?<![-eE>])-(?![-=>])", "+"), (r"\btrue\b", "false"), (r"\bfalse\b", "true")]
NUMBER = re.compile(r"(?<![\w.'])(\d[\d']*)(?![\w.'])")
# The labels of the slow tests a mutant is not run against, beside those the
# test preset leaves out itself.
SLOW = "large|mutation-exempt|digest-full"
# How long the quick tests may run on a mutant: a mutant that makes the
# reader loop would otherwise wait for each test's own limit, up to an hour.
# The suite fails such a mutant then, so it counts as killed.
STUCK_SECONDS = 300


def mutants(text):
    """Yields (line number, description, mutated text) for each mutant of a file."""
    lines = text.split("\n")
    for i, line in enumerate(lines):
        code = line.split("//")[0]
        if not code.strip() or code.lstrip().startswith(("#", "*")) or "static_assert" in code:
            continue
        changes = []
        for pattern, replacement in SWAPS:
            for m in re.finditer(pattern, code):
                changes.append((m.start(), m.end(), replacement))
        for m in NUMBER.finditer(code):
            value = int(m.group(1).replace("'", ""))
            for new in (value + 1, max(value - 1, 0), value * 10, value // 10):
                if new != value:
                    changes.append((m.start(), m.end(), str(new)))
        for start, end, replacement in changes:
            mutated = code[:start] + replacement + code[end:]
            yield i + 1, f"{code[start:end]} -> {replacement}", "\n".join(
                lines[:i] + [mutated + line[len(code):]] + lines[i + 1:])


def run(command, cwd, timeout=None):
    """Whether the command succeeds; one still running after timeout seconds
    is stopped with all it started, and fails."""
    with subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, start_new_session=True) as process:
        try:
            return process.wait(timeout=timeout) == 0
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only", help="only the mutants whose description matches")
    parser.add_argument("--preset", default="release", help="the preset to build and test")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="mutants-")
    try:
        files = subprocess.check_output(["git", "ls-files"], text=True).split()
        for f in files:
            os.makedirs(os.path.join(work, os.path.dirname(f)), exist_ok=True)
            shutil.copy2(f, os.path.join(work, f))
        preset = args.preset
        if not (run(["cmake", "--preset", preset, "-DBUILD_TESTING=ON"], work)
                and run(["cmake", "--build", "--preset", preset], work)):
            sys.exit("the unmutated tree does not build")
        built = killed = survived = 0
        for name in sorted(f for f in files if re.match(r"src/.*\.cpp$", f)):
            path = os.path.join(work, name)
            original = open(path).read()
            for line, what, text in mutants(original):
                where = f"{name}:{line}: {what}"
                if args.only and not re.search(args.only, where):
                    continue
                open(path, "w").write(text)
                if run(["cmake", "--build", "--preset", preset], work):
                    built += 1
                    jobs = str(len(os.sched_getaffinity(0)))
                    skipped = "|".join(filter(None, [excluded_labels(preset), SLOW]))
                    if run(["ctest", "--preset", preset, "-j", jobs, "-LE", skipped, "--timeout", "120"], work,
                           STUCK_SECONDS):
                        survived += 1
                        print(f"survived {where}", flush=True)
                    else:
                        killed += 1
                open(path, "w").write(original)
        print(f"{built} mutants built, {killed} killed, {survived} survived")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
