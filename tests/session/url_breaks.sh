# Fixtures of url_breaks.do: the loopback server of url_server.py on a free
# port, told the process id of the run so that it can send it a Break.  The
# check reads what the server saw after each Break: the endless body was
# left within the socket buffers and one read of the client, the slow one
# within one more byte, and the connection closed; and that nothing stayed
# in the temporary folder.
here=$(cd "$(dirname "$0")" && pwd)
case $1 in
setup)
  mkdir www
  python3 "$here/url_server.py" www requests.txt port.do nuvra.pid > server.out 2>&1 &
  echo $! > server.pid
  for i in $(seq 100); do [ -s port.do ] && break; sleep 0.05; done
  [ -s port.do ] || exit 1
  ;;
running)
  echo "$2" > nuvra.pid.new && mv nuvra.pid.new nuvra.pid
  ;;
check)
  bad=0
  line=$(grep '^endless.dta: ' requests.txt)
  read -r _ after _ _ _ _ _ _ _ _ sndbuf < <(echo "$line" | tr -d ',')
  # What the client may not have read yet: its receive buffer at the
  # largest the kernel lets it grow, and the server's send buffer.
  read -r _ _ rmem < /proc/sys/net/ipv4/tcp_rmem
  case "$line" in
    *", closed, send buffer "*) [ "$after" -le $((rmem + sndbuf + 2048)) ] ||
      { echo "the client read on after the Break: $line"; bad=1; } ;;
    *) echo "the endless body went on: ${line:-no report}"; bad=1 ;;
  esac
  line=$(grep '^slow.dta: ' requests.txt)
  case "$line" in
    "slow.dta: 0 bytes sent after the Break, closed" | "slow.dta: 1 bytes sent after the Break, closed") ;;
    *) echo "the slow body went on: ${line:-no report}"; bad=1 ;;
  esac
  [ -z "$(ls -A tmp)" ] || { echo "left in the temporary folder: $(ls -A tmp)"; bad=1; }
  exit $bad
  ;;
cleanup)
  [ -f server.pid ] && kill "$(cat server.pid)" 2>/dev/null
  ;;
esac
exit 0
