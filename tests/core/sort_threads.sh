# sort_threads.do ran at 16 threads (sort_threads.env) and its log matched
# the one kept, which one thread wrote; here it runs again at 1, 2, 3 and 7
# threads, and every log and the file it saved must be the 16 threads' byte
# for byte (the file but for its time stamp, bytes 92 to 109).
case $1 in
check)
  prog=$2
  strip() { { head -c 91 "$1"; tail -c +110 "$1"; } | sha256sum; }
  want=$(strip sort_threads_out.dta)
  for t in 1 2 3 7; do
    mkdir -p "threads$t/prefs" "threads$t/tmp"
    cp sort_threads.do "threads$t/"
    (cd "threads$t" && NUVRA_THREADS=$t NUVRA_PREFS_DIR="$PWD/prefs" NUVRATMP="$PWD/tmp" \
      "$prog" -q -b do sort_threads.do </dev/null >/dev/null 2>&1)
    cmp -s sort_threads.log "threads$t/sort_threads.log" || { echo "the log at $t threads differs"; exit 1; }
    [ -f "threads$t/sort_threads_out.dta" ] || { echo "nothing saved at $t threads"; exit 1; }
    [ "$(strip "threads$t/sort_threads_out.dta")" = "$want" ] || { echo "the file saved at $t threads differs"; exit 1; }
  done
  ;;
esac
exit 0
