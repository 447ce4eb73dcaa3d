# Files of log_lost.do: full.log and full.qtag lead to /dev/full, where
# every write fails with "no space left on the device".
case $1 in
setup)
  [ -w /dev/full ] || exit 77
  ln -s /dev/full full.log && ln -s /dev/full full.qtag || exit 1
  ;;
check)
  grep -q "I/O error on write" whole.log || { echo "whole.log lacks the paragraph"; exit 1; }
  ;;
esac
exit 0
