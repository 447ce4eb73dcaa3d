# Fixture of save_full_disk.do: a file system of 64 KB holding an old file.
# Only where a tmpfs may be mounted here; skipped otherwise.
case $1 in
setup)
  mkdir small && mount -t tmpfs -o size=64k tmpfs small 2>/dev/null || exit 77
  head -c 5000 /dev/urandom > small/data.dta && cp small/data.dta old.copy || exit 1
  ;;
check)
  cmp -s small/data.dta old.copy || { echo "the old file changed"; exit 1; }
  [ "$(ls -A small)" = data.dta ] || { echo "left in the folder: $(ls -A small)"; exit 1; }
  exit 0
  ;;
cleanup)
  mountpoint -q small 2>/dev/null && umount small
  ;;
esac
exit 0
