# The web half of kwsearch.do: a loopback HTTP server on 127.0.0.1, used as
# the HTTP proxy, answers the search program's requests from files named
# after them; the check reads that the requests came.
here=$(cd "$(dirname "$0")" && pwd)
case $1 in
setup)
  mkdir www
  : > 'www/websee.cgi?r=2&s=bds&o=w&j=a&k=x'
  printf '{bf:pkgreg} a package about reg\n' > 'www/websee.cgi?r=2&s=bds&o=w&j=a&k=reg'
  python3 "$here/../session/url_server.py" www requests.txt port.do > server.out 2>&1 &
  echo $! > server.pid
  for i in $(seq 100); do [ -s port.do ] && break; sleep 0.05; done
  [ -s port.do ] || exit 1
  ;;
check)
  grep -q "^GET http://.*/websee.cgi?r=2&s=bds&o=w&j=a&k=reg HTTP/1.0$" requests.txt || { echo "no search request"; exit 1; }
  ;;
cleanup)
  [ -f server.pid ] && kill "$(cat server.pid)" 2>/dev/null
  ;;
esac
exit 0
