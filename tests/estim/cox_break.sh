# The Break of cox_break.do: while the exactp fit works.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" cox_break.log ". capture noisily cox t x1 x2" 1 ". display _rc"
  ;;
esac
exit 0
