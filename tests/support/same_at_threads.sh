# Sourced by the hooks of the *_threads cases, whose .env runs them at 16
# threads and whose kept log one thread wrote: runs TOPIC.do again at 1, 2,
# 3 and 7 threads, each in a folder of its own, and fails unless every log
# is the 16 threads' byte for byte (the folder's path masked) and each file
# named after it is too (a dataset file but for its time stamp, bytes 92 to
# 109).
#   same_at_threads PROG TOPIC [FILE ...]
bytes_of() {
  case $1 in
  *.dta) { head -c 91 "$1"; tail -c +110 "$1"; } | sha256sum ;;
  *) sha256sum < "$1" ;;
  esac
}
same_at_threads() {
  local prog=$1 topic=$2 t f
  shift 2
  for t in 1 2 3 7; do
    mkdir -p "threads$t/prefs" "threads$t/tmp"
    cp "$topic.do" "threads$t/"
    (cd "threads$t" && NUVRA_THREADS=$t NUVRA_PREFS_DIR="$PWD/prefs" NUVRATMP="$PWD/tmp" \
      "$prog" -q -b do "$topic.do" </dev/null >/dev/null 2>&1)
    [ -f "threads$t/$topic.log" ] || { echo "no log at $t threads"; return 1; }
    sed "s|$PWD/threads$t|HERE|g" "threads$t/$topic.log" > "threads$t/masked.log"
    sed "s|$PWD|HERE|g" "$topic.log" > masked.log
    cmp -s masked.log "threads$t/masked.log" || { echo "the log at $t threads differs"; diff masked.log "threads$t/masked.log" | head -20; return 1; }
    for f in "$@"; do
      [ -f "threads$t/$f" ] || { echo "no $f at $t threads"; return 1; }
      [ "$(bytes_of "$f")" = "$(bytes_of "threads$t/$f")" ] || { echo "$f at $t threads differs"; return 1; }
    done
  done
  return 0
}
