#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The release's two zips of the WASI build: the program's, with node's
# runner of it, whose every row of the dialogue table runs once unpacked;
# and the web page's, whose files are the build's page that web.browser
# drives, with the same program. Each holds notices that name every
# package the program holds parts of, and the SPDX document relates them.
# Usage: bash packaging/checks/wasm.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
paths=$(shipped zip web)
wasm=${paths%%$'\n'*} web=${paths#*$'\n'}
listing() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort | tr '\n' ' '); }
for zip in "$wasm" "$web"; do
  (cd "$work" && cmake -E tar xf "$zip")
done
program=$work/$(basename "$wasm" .zip) page=$work/$(basename "$web" .zip)
[[ $(listing "$program") == "LICENSE README.md THIRD-PARTY-NOTICES.txt temperatura.1 temperatura.wasm wasi-run.mjs " ]] ||
  fail "the program's zip holds $(listing "$program")"
[[ $(listing "$page") == "LICENSE THIRD-PARTY-NOTICES.txt console.css console.js index.html temperatura.wasm " ]] ||
  fail "the page's zip holds $(listing "$page")"
for f in index.html console.js console.css temperatura.wasm; do
  cmp "$page/$f" "$build/web/$f" || fail "the page's $f is not the one web.browser ran"
done
cmp "$program/temperatura.wasm" "$build/src/temperatura.wasm" || fail "the zip's program is not the build's"
cmp "$program/THIRD-PARTY-NOTICES.txt" "$page/THIRD-PARTY-NOTICES.txt" || fail "the two zips' notices differ"
bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all lf node "$program/wasi-run.mjs" "$program/temperatura.wasm"
