# The Break of logit_break.do: two seconds into the run, while the fits of
# its loop are working.
case $1 in
running)
  sleep 2
  kill -INT "$2"
  ;;
esac
exit 0
