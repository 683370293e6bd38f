# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The program's whole standard output for one run, for the test scripts to
# source: transcript N_ECHO T_ECHO RESULT LINE_END (lf or crlf). An echo of N
# equal to 0 means the Fahrenheit-to-Celsius road, anything else the other.

# The program's fixed lines, without their newlines. The terminal tests read
# these assignments too, so that each text is written here alone.
scale_prompt_1=" shemoitanet 1 tu temratura aris gradusebshi "
scale_prompt_2=" da 0 Temperatura aris farenheitebshi "
temperature_prompt=" shemoitanet Temperatura "
celsius_road_1=" N=1 temperatura shemotanil iqna gradusebshi "
celsius_road_2=" gadamyavs farenheitebshi "
celsius_result=" Temperatura farenheitebshi = "
fahrenheit_road_1=" N=0 temperatura shemotanil iqna farenheitebshi "
fahrenheit_road_2=" gadamyavs gradusebshi "
fahrenheit_result=" Temperatura gradusebshi = "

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
