# The Break of dist_break.do: while the generate of a million root searches
# is working.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" dist_break.log ". capture noisily generate y" 0.5 ". display _rc"
  ;;
esac
exit 0
