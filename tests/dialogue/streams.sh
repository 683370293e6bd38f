#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Checks the program against the states of its standard streams: prompts that
# reach a pipe before each read, and an output that cannot be written, from
# the start or from any one write on.
# Usage: streams.sh CHECK LINE_END COMMAND...
#   CHECK is one of: prompts, full, closed-output, reader-gone,
#   reader-gone-sigpipe-ignored, disk-fills (skipped, status 77, where no
#   mount namespace can be made), write-fails-part-way (needs strace).
set -euo pipefail
check=$1 line_end=$2
shift 2

cr=''
[[ $line_end == crlf ]] && cr=$'\r'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Reads one line from the program, failing if it has not come within the time;
# an emulator's start-up is slow, hence the generous limit.
expect_line() {
  local line
  IFS= read -r -t 60 line <&"$from" || { echo "no line where \"$1\" was expected"; exit 1; }
  [[ $line == "$1$cr" ]] || { echo "read \"$line\", expected \"$1\""; exit 1; }
}

# The output must fail with status 1 and one line on standard error.
expect_write_failure() {
  local status=$1 lines
  lines=$(wc -l <"$work/errors")
  if ((status != 1 || lines != 1)); then
    echo "status $status, $lines lines on standard error, expected 1 and 1:"
    cat "$work/errors"
    exit 1
  fi
}

case $check in
  prompts)
    # Each answer is written only after its prompt has been read, so a
    # prompt held back in a buffer would stall the run. The pipes are kept
    # on descriptors of the script's own: bash closes a coprocess's, and
    # unsets its name, as soon as it has reaped it.
    source "$(dirname "$0")/transcript.sh"
    coproc prog { "$@"; }
    exec {from}<&"${prog[0]}" {to}>&"${prog[1]}"
    expect_line "$scale_prompt_1"
    expect_line "$scale_prompt_2"
    printf '1\n' >&"$to"
    expect_line "N= 1"
    expect_line "$temperature_prompt"
    printf '37\n' >&"$to"
    expect_line "T= 37.000000"
    expect_line "$celsius_road_1"
    expect_line "$celsius_road_2"
    IFS= read -r -t 60 last <&"$from" || true
    [[ $last == "${celsius_result}98.599998" ]] || { echo "last line \"$last\""; exit 1; }
    ;;
  full)
    status=0
    printf '1 37' | "$@" >/dev/full 2>"$work/errors" || status=$?
    expect_write_failure "$status"
    ;;
  closed-output)
    status=0
    printf '1 37' | "$@" >&- 2>"$work/errors" || status=$?
    expect_write_failure "$status"
    ;;
  reader-gone | reader-gone-sigpipe-ignored)
    # perl, part of every Debian system, makes a pipe and closes its read end
    # before the program starts, with SIGPIPE set as the check says.
    disposition=DEFAULT
    [[ $check == reader-gone-sigpipe-ignored ]] && disposition=IGNORE
    status=0
    printf '1 37' | perl -e '$SIG{PIPE} = shift; pipe(my $r, my $w) or die; close $r;
      open(STDOUT, ">&", $w) or die; exec @ARGV or die' "$disposition" "$@" \
      2>"$work/errors" || status=$?
    # The platform's own end, death by SIGPIPE (128 + 13), is as good as a report.
    if [[ $disposition == DEFAULT && $status == 141 && ! -s $work/errors ]]; then
      exit 0
    fi
    expect_write_failure "$status"
    # Windows names a pipe whose reader has gone in errors that its C
    # runtime has no errno for; the line must still say what happened.
    grep -qE $'cannot write standard output: Broken pipe\r?$' "$work/errors" || { cat "$work/errors"; exit 1; }
    ;;
  write-fails-part-way)
    # strace makes the Nth write fail as a full disk does, for each write the
    # run makes to standard output; a failure after the first is no less one.
    printf '1 37' | strace -qq -o "$work/trace" -e trace=write "$@" >"$work/output"
    writes=$(grep -c '^write(1,' "$work/trace")
    ((writes > 1)) || { echo "only $writes write to standard output: nothing part-way to break"; exit 1; }
    for ((n = 1; n <= writes; n++)); do
      status=0
      printf '1 37' | strace -qq -o /dev/null -e trace=write -e inject=write:error=ENOSPC:when=$n \
        "$@" >"$work/output" 2>"$work/errors" || status=$?
      echo "write $n of $writes fails:"
      expect_write_failure "$status"
      grep -q 'No space left on device' "$work/errors" || { cat "$work/errors"; exit 1; }
    done
    ;;
  disk-fills)
    # The output appended to a file on a file system of one page, with
    # LEFT bytes free: the disk fills in the middle of a write, or at its
    # start. The points that tell are the first bytes and the last byte of
    # each flush (the two prompts, the echo and the second prompt, the
    # rest): a write that finds no room, one that has room for a byte, one
    # that is refused its last. The file system is made in a mount
    # namespace of the check's own, as root or in a user namespace; where
    # the kernel allows neither, the check is skipped.
    namespace=(unshare --mount)
    ((EUID == 0)) || namespace=(unshare --user --map-root-user --mount)
    "${namespace[@]}" true 2>/dev/null || { echo "skipped: no mount namespace for this user"; exit 77; }
    source "$(dirname "$0")/transcript.sh"
    nl=$'\n'
    [[ $line_end == crlf ]] && nl=$'\r\n'
    first=$scale_prompt_1$nl$scale_prompt_2$nl second="N= 1$nl$temperature_prompt$nl"
    whole=$(transcript 1 37.000000 98.599998 "$line_end")
    flushes=(0 ${#first} $((${#first} + ${#second})))
    points=()
    for start in "${flushes[@]}"; do
      points+=("$start" $((start + 1)))
      ((start == 0)) || points+=($((start - 1)))
    done
    points+=($((${#whole} - 1)))
    mkdir "$work/disk"
    page=4096
    printf '1 37' >"$work/input"
    # shellcheck disable=SC2016 # the namespace's shell expands them
    "${namespace[@]}" bash -c '
      disk=$1 page=$2 input=$3 points=$4
      shift 4
      mount -t tmpfs -o size=$page tmpfs "$disk"
      for left in $points; do
        head -c $((page - left)) /dev/zero >"$disk/output"
        status=0
        "$@" <"$input" >>"$disk/output" 2>"$disk/../errors.$left" || status=$?
        echo "$left $status $(stat -c %s "$disk/output")" >>"$disk/../outcomes"
      done
    ' bash "$work/disk" "$page" "$work/input" "${points[*]}" "$@" </dev/null >/dev/null 2>&1
    [[ -s $work/outcomes ]] || { echo "the runs on the small disk did not happen"; exit 1; }
    while read -r left status size; do
      echo "$left bytes free:"
      ((size == page)) || { echo "the file holds $size bytes, not the page's $page"; exit 1; }
      mv "$work/errors.$left" "$work/errors"
      expect_write_failure "$status"
      grep -qE $'cannot write standard output: No space left on device\r?$' "$work/errors" ||
        { cat "$work/errors"; exit 1; }
    done <"$work/outcomes"
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
