# The Break of forvalues_break.do: while the loop makes its passes.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" forvalues_break.log ". capture noisily forvalues" 0.3 ". display _rc"
  ;;
esac
exit 0
