# The files outsheet_threads.do wrote at 16 threads against the ones it
# writes at 1, 2, 3 and 7 threads, byte for byte (the dataset files but for
# their time stamps, bytes 92 to 109), and its logs against each other.
same() {
  case $1 in
  *.dta) cmp -s <(head -c 91 "$1"; tail -c +110 "$1") <(head -c 91 "$2"; tail -c +110 "$2") ;;
  *) cmp -s "$1" "$2" ;;
  esac
}
case $1 in
check)
  for t in 1 2 3 7; do
    mkdir "at$t" && cp outsheet_threads.do "at$t/" || exit 1
    (cd "at$t" && NUVRA_THREADS=$t "$2" -q -m64 -b do outsheet_threads.do </dev/null >/dev/null 2>&1)
    cmp -s <(tr -d '\r' < "at$t/outsheet_threads.log") <(tr -d '\r' < outsheet_threads.log) ||
      { echo "the log at $t threads differs"; exit 1; }
    for f in t_*; do
      same "$f" "at$t/$f" || { echo "$f at $t threads differs from 16 threads'"; exit 1; }
    done
  done
  ;;
esac
exit 0
