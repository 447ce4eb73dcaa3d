# The Break of xtll_break.do: while the likelihood and adaptation calls of its loop are working.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" xtll_break.log ". capture noisily llloop" 1 ". display _rc"
  ;;
esac
exit 0
