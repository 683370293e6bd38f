# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The program's whole standard output for one run, for the test scripts to
# source: transcript N_ECHO T_ECHO RESULT LINE_END (lf or crlf). An echo of N
# equal to 0 means the Fahrenheit-to-Celsius road, anything else the other.

# The program's fixed lines, by their names in lines.tsv, as variables.
while IFS=$'\t' read -r name text; do
  [[ $name == '#'* ]] || printf -v "$name" '%s' "$text"
done <"$(dirname "${BASH_SOURCE[0]}")/lines.tsv"

# shellcheck disable=SC2154 # the lines' variables, made by name above
transcript() {
  local n=$1 t=$2 result=$3 nl=$'\n'
  [[ $4 == crlf ]] && nl=$'\r\n'
  printf "%s$nl" "$scale_prompt_1" "$scale_prompt_2" "N= $n" "$temperature_prompt" "T= $t"
  if [[ $n == 0 ]]; then
    printf "%s$nl" "$fahrenheit_road_1" "$fahrenheit_road_2"
    printf '%s' "$fahrenheit_result$result"
  else
    printf "%s$nl" "$celsius_road_1" "$celsius_road_2"
    printf '%s' "$celsius_result$result"
  fi
}
