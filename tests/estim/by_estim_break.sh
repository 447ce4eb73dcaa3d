# The Break of by_estim_break.do: once the third group has written the file
# flag, while it waits.
case $1 in
running)
  for i in $(seq 1 600); do
    [ -e flag ] && break
    sleep 0.1
  done
  kill -INT "$2"
  ;;
esac
exit 0
