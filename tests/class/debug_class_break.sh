# The Break of debug_class_break.do: while debug class lists the store.
# The listing the Break ended must stop short of its summary.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" debug_class_break.log ". dbg" 0 ". display \"\`.arr.arrnels'"
  ;;
check)
  tr -d '\r' < debug_class_break.log | awk '/^cls system summary:/ && !stop { last = NR }
       /^debug class 1$/ { stop = NR }
       END { exit !(stop && (!last || stop - last > 6)) }' || exit 1
  ;;
esac
exit 0
