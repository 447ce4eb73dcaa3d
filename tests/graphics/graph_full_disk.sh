# Fixture of graph_full_disk.do: a file system of 64 KB holding an old f.gph.
# Only where a tmpfs may be mounted here; skipped otherwise.
case $1 in
setup)
  mkdir small && mount -t tmpfs -o size=64k tmpfs small 2>/dev/null || exit 77
  head -c 5000 /dev/urandom > small/f.gph && cp small/f.gph old.copy || exit 1
  ;;
check)
  cmp -s small/f.gph old.copy || { echo "the old file changed"; exit 1; }
  [ "$(ls -A small | tr '\n' ' ')" = "f.gph g.gph " ] || { echo "in the folder: $(ls -A small)"; exit 1; }
  [ "$(head -c 3 small/g.gph | od -An -tu1 | tr -s ' ')" = " 129 132 8" ] || { echo "g.gph is not a graph"; exit 1; }
  exit 0
  ;;
cleanup)
  mountpoint -q small 2>/dev/null && umount small
  ;;
esac
exit 0
