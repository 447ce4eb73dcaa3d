# The Break of tabsum_break.do: while tabulate's summarize() gathers.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" tabsum_break.log ". capture noisily spin" 0.3 ". display _rc"
  ;;
esac
exit 0
