# Fixtures of dofile_readerr.do: names whose every read fails.  A link to the
# process's own memory file reads as EIO at offset 0 (an address nothing is
# mapped at), so that the program that opens it meets a real read error.
case $1 in
setup)
  [ -r /proc/self/mem ] || exit 77
  ln -s /proc/self/mem bad.do || exit 77
  ln -s /proc/self/mem bad.csv || exit 77
  ;;
check)
  # The batch run ends with status 1 and the message in its log.
  printf 'do bad\n' > outer.do
  NUVRA_PREFS_DIR=prefs NUVRATMP=tmp "$2" -q -b do outer.do </dev/null >/dev/null 2>&1
  status=$?
  [ $status -eq 1 ] || { echo "batch exit status $status, not 1"; exit 1; }
  grep -q "I/O error on read" outer.log || { echo "no read error in the log"; exit 1; }
  ;;
esac
exit 0
