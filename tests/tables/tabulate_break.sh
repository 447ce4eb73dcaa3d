# The Break of tabulate_break.do: while the exact test's network enumeration
# is working.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" tabulate_break.log ". capture noisily tabulate r c" 0.3 ". display _rc"
  ;;
esac
exit 0
