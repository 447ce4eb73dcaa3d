# The Break of dist_break.do: one second into the run, while the generate
# of a million root searches is still working.
case $1 in
running)
  sleep 1
  kill -INT "$2"
  ;;
esac
exit 0
