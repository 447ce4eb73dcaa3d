# The hook of generate_threads.do: the same run at 2, 3, 7 and 16 threads, each log
# the one-thread log byte for byte.
. "$(dirname "${BASH_SOURCE[0]}")/../support/threads_check.sh"
case $1 in
check)
  threads_check "$2" generate_threads -q -m64 || exit 1
  ;;
esac
exit 0
