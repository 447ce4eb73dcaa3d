# Fixtures of special_reads.do: fifos in place of a dataset and of two
# do-files, one fed by a writer and one that no writer ever opens, so that
# the run waits there until the Break this script sends.
blocked() { [ "$(cat /proc/$1/wchan 2>/dev/null)" = wait_for_partner ]; }
case $1 in
setup)
  mkfifo pipe.dta feed.do silent.do && mkdir folder.dta || exit 1
  # The writer gives up after a while, so that a failed run leaves nothing.
  timeout 20 sh -c 'printf "display \"read from a fifo\"\n" > feed.do' &
  echo $! > writer.pid
  ;;
running)
  # Once the run waits in the open of silent.do (or after a while, where the
  # wait cannot be seen), one more second, then the Break.
  for i in $(seq 200); do blocked "$2" && break; sleep 0.05; done
  sleep 1
  kill -INT "$2"
  ;;
cleanup)
  [ -f writer.pid ] && kill "$(cat writer.pid)" 2>/dev/null
  ;;
esac
exit 0
