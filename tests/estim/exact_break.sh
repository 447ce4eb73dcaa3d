# The Break of exact_break.do: while the enumeration works.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" exact_break.log ". capture noisily _exact_msa" 1 ". display _rc"
  ;;
esac
exit 0
