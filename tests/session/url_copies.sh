# Fixtures of url_copies.do: a loopback HTTP server on a free port serving
# www/, with do-files and their ".sum" files (right, version 2, a wrong CRC,
# too few numbers); the check reads what the server saw and that no
# downloaded copy stayed behind.
here=$(cd "$(dirname "$0")" && pwd)
case $1 in
setup)
  mkdir www
  for f in t good v2 bad few; do printf 'display "ran %s.do"\n' "$f" > www/$f.do; done
  read -r crc len _ < <(cksum www/good.do)
  echo "1 $len $crc" > www/good.sum
  echo "2 0 0" > www/v2.sum
  read -r crc len _ < <(cksum www/bad.do)
  echo "1 $len $((crc ^ 1))" > www/bad.sum
  echo "1 5" > www/few.sum
  python3 "$here/url_server.py" www requests.txt port.do > server.out 2>&1 &
  echo $! > server.pid
  for i in $(seq 100); do [ -s port.do ] && break; sleep 0.05; done
  [ -s port.do ] || exit 1
  ;;
check)
  port=$(sed 's/global P //' port.do)
  grep -qx "GET /t.do HTTP/1.0" requests.txt || { echo "no direct request line"; exit 1; }
  grep -qx "Host: 127.0.0.1:$port" requests.txt || { echo "no Host header"; exit 1; }
  grep -qx "GET http://127.0.0.1:9/t.do HTTP/1.0" requests.txt || { echo "no proxy request line"; exit 1; }
  [ -z "$(ls -A tmp)" ] || { echo "left in the temporary folder: $(ls -A tmp)"; exit 1; }
  ;;
cleanup)
  [ -f server.pid ] && kill "$(cat server.pid)" 2>/dev/null
  ;;
esac
exit 0
