# Fixtures of nethostile.do: a loopback HTTP server on 127.0.0.1 serving www/
# with a site whose packages name files outside it in every way, and bait
# files where a name that left the site would reach on the local disk (the
# do-file runs six folders deep); the server's bad/ answers are hostile.
# The check: nothing of the bait was installed, and nothing was written in
# PLUS but the tracking file (and its backup) and files one folder deep.
here=$(cd "$(dirname "$0")" && pwd)
case $1 in
setup)
  mkdir -p www/esc/abs www/esc/server www/bad/bigpkg plus a d1/d2/d3/d4/a d1/d2/d3/d4/d5/d6
  printf 'v 3\nd Hostile site\n' > www/esc/nuvra.toc
  printf 'v 3\nd A site with a package too long\n' > www/bad/bigpkg/nuvra.toc
  pkg() { printf 'v 3\nd %s\n%s\ne\n' "$1" "$2" > "www/esc/$1.pkg"; }
  up12='../../../../../../../../../../../..'
  pkg up1 'f ../x.ado'
  pkg up2 'f ../../x.ado'
  pkg up8 'f ../../../../../../../../a/x.ado'
  pkg up12 "f $up12/a/x.ado"
  pkg back 'f ..\..\..\..\..\..\..\..\..\..\..\..\a\x.ado'
  pkg abs 'f /abs/y.ado'
  pkg drive 'F C:\'
  pkg unc 'f \\server\z.ado'
  pkg dots 'F ..'
  pkg dir 'F x/'
  pkg dotado 'F .ado'
  pkg climb 'f a/b/c/../../../../w.ado'
  pkg climb5 'f a/b/c/../../../../../w.ado'
  pkg target "g UNIX v.ado $up12/a/t.ado"
  pkg anc "f $up12/a/notes.txt"
  pkg ancdots 'f ..'
  printf 'v 3\nd nul\nf n.ado\000%s/a/x.ado\ne\n' "$up12" > www/esc/nul.pkg
  printf 'v 3\nd control\nf c\001.ado\ne\n' > www/esc/ctl.pkg
  for f in www/x.ado www/w.ado www/esc/abs/y.ado www/esc/server/z.ado www/esc/n.ado \
           www/esc/v.ado "$(printf 'www/esc/c\001.ado')"; do
    printf 'program %s\nend\n' "$(basename "$f" .ado)" > "$f"
  done
  for f in a/x.ado a/notes.txt d1/d2/d3/d4/a/x.ado; do printf 'bait\n' > "$f"; done
  python3 "$here/../session/url_server.py" www requests.txt port.do > server.out 2>&1 &
  echo $! > server.pid
  for i in $(seq 100); do [ -s port.do ] && break; sleep 0.05; done
  [ -s port.do ] || exit 1
  ;;
check)
  if grep -rl bait plus d1/d2/d3/d4/d5; then echo "bait installed"; exit 1; fi
  bad=$(find plus -type f ! -name nuvra.trk ! -name backup.trk ! -path 'plus/?/*')
  [ -z "$bad" ] || { echo "written outside PLUS/<letter>/: $bad"; exit 1; }
  bad=$(find plus -mindepth 3)
  [ -z "$bad" ] || { echo "written deeper than PLUS/<letter>/: $bad"; exit 1; }
  [ "$(find d1 -type f | sort | tr '\n' ' ')" = "d1/d2/d3/d4/a/x.ado d1/d2/d3/d4/d5/d6/l.txt " ] ||
    { echo "files in the working folders:"; find d1 -type f; exit 1; }
  printf 'abc' | cmp - d1/d2/d3/d4/d5/d6/l.txt || exit 1
  [ -f "$(printf 'plus/c/c\001.ado')" ] || { echo "no file with a control byte"; exit 1; }
  # Nothing was asked outside the site's host and port, nor above its root.
  if grep -q '^GET [^/]' requests.txt || grep -q '\.\./' requests.txt; then
    echo "requests that left the site:"; cat requests.txt; exit 1
  fi
  ;;
cleanup)
  [ -f server.pid ] && kill "$(cat server.pid)" 2>/dev/null
  ;;
esac
exit 0
