# The Break of by_estim_break.do: once the third group has written the file
# flag, while it waits.  Each line a program runs starts with the Break
# cleared, so a signal that comes before the wait's own line begins is
# lost: it is sent again until the do-file has gone on past the by-loop.
case $1 in
running)
  for i in $(seq 1 600); do
    [ -e flag ] && break
    sleep 0.1
  done
  sleep 0.3
  for i in $(seq 1 60); do
    grep -qF ". display _rc" by_estim_break.log 2>/dev/null && break
    kill -INT "$2" 2>/dev/null || break
    sleep 1
  done
  ;;
esac
exit 0
