# The hook of every _threads case, sourced by the case's own TOPIC.sh: after
# the case's run (at one thread, NUVRA_THREADS=1 from its .env) the same
# do-file runs again at 2, 3, 7 and 16 threads with the case's switches,
# and each log must be the one-thread log byte for byte.
threads_hook=${BASH_SOURCE[1]}
threads_topic=$(basename "$threads_hook" .sh)
threads_check() {
  local prog=$1 t switches=(-q)
  local args="$(dirname "$threads_hook")/$threads_topic.args"
  [ -f "$args" ] && read -r -a switches < "$args"
  cp "$threads_topic.log" "$threads_topic.one"
  for t in 2 3 7 16; do
    NUVRA_THREADS=$t NUVRA_PREFS_DIR="$PWD/prefs" NUVRATMP="$PWD/tmp" \
      "$prog" "${switches[@]}" -b do "$threads_topic.do" </dev/null >/dev/null 2>&1
    if ! cmp -s "$threads_topic.one" "$threads_topic.log"; then
      echo "at $t threads the log of $threads_topic differs from one thread's (- one, + $t):"
      diff "$threads_topic.one" "$threads_topic.log" | head -40
      return 1
    fi
  done
}
case $1 in
check) threads_check "$2" || exit 1 ;;
esac
exit 0
