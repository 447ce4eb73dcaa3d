# Fixtures of netweb.do: a loopback HTTP server on 127.0.0.1 serving www/,
# a package site with a subsite and a text file; the check reads the
# requests the server saw.
here=$(cd "$(dirname "$0")" && pwd)
case $1 in
setup)
  mkdir -p www/site/sub www/site/off plus
  printf 'v 3\nd Web site of packages\nt sub   the subfolder\np w1    a web package\n' > www/site/nuvra.toc
  printf 'v 3\nd Web subsite\n' > www/site/sub/nuvra.toc
  printf 'v 3\nOFF\n' > www/site/off/nuvra.toc
  printf 'v 3\nd w1 title\nf w1.ado\nf w1.txt\ne\n' > www/site/w1.pkg
  printf 'program w1\nend\n' > www/site/w1.ado
  printf 'notes\n' > www/site/w1.txt
  printf 'one\ntwo\n' > www/a.txt
  python3 "$here/../session/url_server.py" www requests.txt port.do > server.out 2>&1 &
  echo $! > server.pid
  for i in $(seq 100); do [ -s port.do ] && break; sleep 0.05; done
  [ -s port.do ] || exit 1
  ;;
check)
  grep -qx "GET /site/nuvra.toc HTTP/1.0" requests.txt || { echo "no request of the site's table"; exit 1; }
  grep -qx "GET /site/w1.ado HTTP/1.0" requests.txt || { echo "no request of the package's file"; exit 1; }
  printf 'one\r\ntwo\r\n' | cmp - text.txt || exit 1
  cmp www/a.txt exact.txt || exit 1
  ;;
cleanup)
  [ -f server.pid ] && kill "$(cat server.pid)" 2>/dev/null
  ;;
esac
exit 0
