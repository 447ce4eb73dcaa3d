# The Break of xtabond_break.do: while the calls of its loop are working.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" xtabond_break.log ". capture noisily zwloop" 1 ". display _rc"
  ;;
esac
exit 0
