# The Break of dissim_break.do: while the Gower runs of its loop are working.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" dissim_break.log ". capture noisily runs" 1 ". display _rc"
  ;;
esac
exit 0
