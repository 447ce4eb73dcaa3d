# The Breaks of regress_break.do: one after each mark the do-file writes
# just before a fit, 0, 20 and 50 ms later in turn.
case $1 in
running)
  delays=(0 0.02 0.05 0 0.02 0.05 0 0.02 0.05)
  for i in 1 2 3 4 5 6 7 8 9; do
    for _ in $(seq 12000); do
      [ -e "mark$i" ] && break
      kill -0 "$2" 2>/dev/null || exit 0
      sleep 0.005
    done
    sleep "${delays[$((i - 1))]}"
    kill -INT "$2" 2>/dev/null
  done
  ;;
esac
exit 0
