# Fixture of file_read_break.do: a fifo whose writer sends the start of a
# line and then nothing until the run has taken the Break (it then makes
# go.txt), and then the rest of the line.
reading() { case "$(cat /proc/$1/wchan 2>/dev/null)" in *pipe_read) true ;; *) false ;; esac; }
case $1 in
setup)
  mkfifo feed.txt || exit 1
  # The writer gives up after a while, so that a failed run leaves nothing.
  timeout 60 sh -c 'exec 3>feed.txt; printf "hel" >&3; while [ ! -e go.txt ]; do sleep 0.05; done; printf "lo\n" >&3' &
  echo $! > writer.pid
  ;;
running)
  # Once the run waits in the read (or after a while, where the wait
  # cannot be seen), a moment more, then the Break.
  for i in $(seq 400); do reading "$2" && break; sleep 0.05; done
  sleep 0.3
  kill -INT "$2"
  ;;
cleanup)
  [ -f writer.pid ] && kill "$(cat writer.pid)" 2>/dev/null
  ;;
esac
exit 0
