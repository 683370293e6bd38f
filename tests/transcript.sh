# The program's whole standard output for one run, for the test scripts to
# source: transcript N_ECHO T_ECHO RESULT LINE_END (lf or crlf). An echo of N
# equal to 0 means the Fahrenheit-to-Celsius road, anything else the other.
transcript() {
  local n=$1 t=$2 result=$3 nl=$'\n'
  [[ $4 == crlf ]] && nl=$'\r\n'
  printf "%s$nl" " shemoitanet 1 tu temratura aris gradusebshi " \
    " da 0 Temperatura aris farenheitebshi " "N= $n" " shemoitanet Temperatura " "T= $t"
  if [[ $n == 0 ]]; then
    printf "%s$nl" " N=0 temperatura shemotanil iqna farenheitebshi " " gadamyavs gradusebshi "
    printf '%s' " Temperatura gradusebshi = $result"
  else
    printf "%s$nl" " N=1 temperatura shemotanil iqna gradusebshi " " gadamyavs farenheitebshi "
    printf '%s' " Temperatura farenheitebshi = $result"
  fi
}
