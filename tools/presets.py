#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""What CMakePresets.json says, read with a JSON parser: the one reader of
that file, for the shell scripts (through tools/lib.sh) and for Python.

Usage: python3 tools/presets.py visible           the configure presets not hidden, in order
       python3 tools/presets.py shipped           those the release ships, in order
       python3 tools/presets.py value PRESET KEY  what PRESET itself sets for KEY
           (a cache variable, or a field such as toolchainFile), not what it inherits
       python3 tools/presets.py for-arch ARCH     the shipped preset that cross-builds
           for Debian architecture ARCH
"""
import json
import os
import sys

PRESETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "CMakePresets.json")


def load():
    with open(PRESETS, encoding="utf-8") as f:
        return json.load(f)


def visible():
    """The names of the configure presets that are not hidden, in the file's order."""
    return [p["name"] for p in load()["configurePresets"] if not p.get("hidden", False)]


def own_value(preset, key):
    """What configure preset PRESET itself sets for KEY, or "" when it sets nothing."""
    for p in load()["configurePresets"]:
        if p["name"] == preset:
            value = p.get("cacheVariables", {}).get(key, p.get(key, ""))
            # A cache variable may be written {"type": ..., "value": ...}.
            return value.get("value", "") if isinstance(value, dict) else str(value)
    raise SystemExit(f"no configure preset named {preset} in CMakePresets.json")


def resolved(preset, presets=None):
    """Every cache variable PRESET gives, those it inherits included, as
    CMake resolves them: its own first, then those of each preset it
    inherits, the earlier in its list first."""
    presets = presets or {p["name"]: p for p in load()["configurePresets"]}
    if preset not in presets:
        raise SystemExit(f"no configure preset named {preset} in CMakePresets.json")
    own = presets[preset]
    inherits = own.get("inherits", [])
    variables = {}
    for parent in reversed([inherits] if isinstance(inherits, str) else inherits):
        variables.update(resolved(parent, presets))
    for key, value in own.get("cacheVariables", {}).items():
        variables[key] = value.get("value", "") if isinstance(value, dict) else str(value)
    return variables


def shipped():
    """The visible configure presets whose variables, inherited ones
    included, turn TEMPERATURA_SHIPPED on, in the file's order."""
    return [p for p in visible() if resolved(p).get("TEMPERATURA_SHIPPED", "").upper() in ("ON", "TRUE", "1")]


def for_arch(arch):
    """The shipped preset whose own TEMPERATURA_DEBIAN_ARCH is arch."""
    found = [p for p in shipped() if own_value(p, "TEMPERATURA_DEBIAN_ARCH") == arch]
    if not found:
        raise SystemExit(f"no shipped preset cross-builds for the Debian architecture {arch}")
    return found[0]


def excluded_labels(test_preset):
    """The labels that a test preset leaves out, itself or through what it
    inherits (the first preset it inherits first), as CMake resolves it: a
    label filter on ctest's command line takes the place of the preset's."""
    presets = {p["name"]: p for p in load().get("testPresets", [])}
    p = presets[test_preset]
    while "label" not in p.get("filter", {}).get("exclude", {}) and "inherits" in p:
        inherits = p["inherits"]
        p = presets[inherits if isinstance(inherits, str) else inherits[0]]
    return p.get("filter", {}).get("exclude", {}).get("label", "")


def main(argv):
    if argv[1:] in (["visible"], ["shipped"]):
        print("\n".join(visible() if argv[1] == "visible" else shipped()))
    elif len(argv) == 4 and argv[1] == "value":
        print(own_value(argv[2], argv[3]))
    elif len(argv) == 3 and argv[1] == "for-arch":
        print(for_arch(argv[2]))
    else:
        sys.exit(__doc__.split("\n\n", 1)[1])


if __name__ == "__main__":
    main(sys.argv)
