# The Break of factor_break.do: while the likelihood checks run.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" factor_break.log ". capture factor_cmd8 x1-x40" 0.5 ". display _rc"
  ;;
esac
exit 0
