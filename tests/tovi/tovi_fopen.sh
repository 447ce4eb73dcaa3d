# Fixtures of tovi_fopen.do: a file, a folder, a socket, a fifo without a
# writer and one whose writer holds it open with two lines in it.
case $1 in
setup)
  printf 'old\n' > old.txt
  mkdir folder
  mkfifo lone.fifo fed.fifo || exit 77
  python3 -c "import socket; socket.socket(socket.AF_UNIX).bind('sock')" 2>/dev/null || exit 77
  # Read and write ends both: the data wait in the fifo for the reader.
  ( exec 3<>fed.fifo; printf 'l1\nl2\n' >&3; : > fed.ready; sleep 30 ) >/dev/null 2>&1 &
  echo $! > fed.pid
  for _ in $(seq 100); do [ -f fed.ready ] && break; sleep 0.1; done
  [ -f fed.ready ] || exit 1
  ;;
check)
  [ "$(cat old.txt)" = old ] || { echo "old.txt changed"; exit 1; }
  ;;
cleanup)
  [ -f fed.pid ] && kill "$(cat fed.pid)" 2>/dev/null
  ;;
esac
exit 0
