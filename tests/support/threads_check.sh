# Sourced by the hooks of the _threads cases: the case's own run (at one
# thread, NUVRA_THREADS=1 from its .env) is made again at 2, 3, 7 and 16
# threads, and each log must be the one-thread log byte for byte.
#   threads_check PROG TOPIC SWITCHES...
threads_check() {
  local prog=$1 topic=$2 t
  shift 2
  cp "$topic.log" "$topic.one"
  for t in 2 3 7 16; do
    NUVRA_THREADS=$t NUVRA_PREFS_DIR="$PWD/prefs" NUVRATMP="$PWD/tmp" \
      "$prog" "$@" -b do "$topic.do" </dev/null >/dev/null 2>&1
    if ! cmp -s "$topic.one" "$topic.log"; then
      echo "at $t threads the log of $topic differs from one thread's (- one, + $t):"
      diff "$topic.one" "$topic.log" | head -40
      return 1
    fi
  done
  return 0
}
