#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""What CMakePresets.json says, read with a JSON parser: the one reader of
that file, for the shell scripts (through tools/lib.sh) and for Python.

Usage: python3 tools/presets.py visible           the configure presets not hidden, in order
       python3 tools/presets.py value PRESET KEY  what PRESET itself sets for KEY
           (a cache variable, or a field such as toolchainFile), not what it inherits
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


def test_presets():
    """The test presets by name."""
    return {p["name"]: p for p in load().get("testPresets", [])}


def main(argv):
    if argv[1:] == ["visible"]:
        print("\n".join(visible()))
    elif len(argv) == 4 and argv[1] == "value":
        print(own_value(argv[2], argv[3]))
    else:
        sys.exit(__doc__.split("\n\n", 1)[1])


if __name__ == "__main__":
    main(sys.argv)
