# The Break of tabulate_break.do: one second into the run, while the exact
# test's network enumeration is still working.
case $1 in
running)
  sleep 1
  kill -INT "$2"
  ;;
esac
exit 0
