# The Break of logit_break.do: six seconds into the run, while the fits of
# its loop are working.
case $1 in
running)
  sleep 6
  kill -INT "$2"
  ;;
esac
exit 0
