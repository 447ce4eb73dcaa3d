# Fixtures of log_translate.do: CR and CR LF copies of the Qtag fixture, a
# source too big for a 64 KB file system that holds an old target (that part
# only where a tmpfs may be mounted); the check compares every translation
# with the expected files and the copies with the original.
case $1 in
setup)
  tr '\n' '\r' < log_translate.qtag > cr.qtag
  sed 's/$/\r/' log_translate.qtag > crlf.qtag
  for i in $(seq 3000); do echo "{res}line $i of a long translation"; done > big.qtag
  mkdir small
  if mount -t tmpfs -o size=64k tmpfs small 2>/dev/null; then
    echo "the old translation" > small/old.log
  else
    rmdir small
  fi
  ;;
check)
  for f in f.log f40.log log_translate.html fw.html fy.html f.tex fb.tex; do
    cmp "$f" "log_translate.expect/$f" || { echo "$f differs from the expected file"; exit 1; }
  done
  cmp cr.log f.log && cmp crlf.log f.log || { echo "the line ends changed the translation"; exit 1; }
  [ -e fx.log ] || [ -e fx.html ] && { echo "a refused translation left a file"; exit 1; }
  if [ -d small ]; then
    [ "$(cat small/old.log)" = "the old translation" ] || { echo "the old target changed"; exit 1; }
    [ "$(ls -A small)" = old.log ] || { echo "left in the folder: $(ls -A small)"; exit 1; }
  fi
  exit 0
  ;;
cleanup)
  mountpoint -q small 2>/dev/null && umount small
  ;;
esac
exit 0
