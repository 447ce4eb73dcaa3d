# The Break of xtre_break.do: while the fits of its loop are working.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" xtre_break.log ". capture noisily fitloop" 1 ". display _rc"
  ;;
esac
exit 0
