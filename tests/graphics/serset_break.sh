# The Break of serset_break.do while serset create works, and the check that
# the exit left no spill file in the temporary folder.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" serset_break.log ". capture noisily createloop" 1 '. display "create "'
  ;;
check)
  ! ls tmp/NVJ* >/dev/null 2>&1
  exit $?
  ;;
esac
exit 0
