# Fixtures of insheet_threads.do: texts of several runs of the pieces
# insheet cuts a text into on the worker pool, with a line laid across each
# cut so that it falls on an awkward byte; the run is then made again at
# other thread counts, and each log must be the first one's.
case $1 in
setup)
  LC_ALL=C awk '
    function emit(s) { printf "%s", s; pos += length(s) }
    function pad(n) { return substr(p300, 1, n) }
    BEGIN {
      p300 = ""; for (i = 0; i < 30; i++) p300 = p300 "pppppppppp"
      B = 1048576; k = 1; id = 0
      emit("id,v,s,q,w\n")
      while (pos < 6 * B + 5000) {
        id++
        g = k * B - pos
        if (g <= 300) {
          kind = k % 5
          h = id ",-" kind + 1 ","
          if (kind == 0)       # a line end inside quotes on the cut
            emit(h "\"" pad(g - length(h) - 1) "\nafter\",q,1\n")
          else if (kind == 1)  # CR on the byte before, LF on it
            emit(h pad(g - length(h) - 1) "\r\n")
          else if (kind == 2)  # inside a run of blank lines
            emit(h pad(g - length(h) - 2) "\n\n  \n\r\n")
          else if (kind == 3)  # a lone CR on it
            emit(h pad(g - length(h)) "\r")
          else                 # a quoted CR LF across it
            emit(h "\"" pad(g - length(h) - 2) "\r\nafter\",q,5\n")
          k++
          continue
        }
        r = id * 7919 % 1000
        emit(id "," r "," (r % 3 ? "\"s" r % 17 "\"" : "t") "," (r % 11 ? "x" : "\"y, z\"") "," r / 8 (r % 4 ? "\n" : "\r\n"))
      }
      # The last piece changes types: a longer text in s, a string in w.
      emit(id + 1 ",.a,a longer text than the others,q,not a number\n")
    }' > big.csv
  # Commas and tabs: the line that decides comes late, before blank lines.
  LC_ALL=C awk 'BEGIN {
    printf "a,b\tc\n"
    for (i = 1; i <= 300000; i++) printf "%d,2\t3\n", i
    printf "9,9,9\t9\n\n\n  \n\n1,2\t3\n"
  }' > both.csv
  LC_ALL=C awk 'BEGIN { printf "a,b\tc\n"; for (i = 1; i <= 300000; i++) printf "%d,2\t3\n\n", i }' > none.csv
  mkfifo ff.csv || exit 77
  ;;
running)
  timeout 60 sh -c "cat big.csv > ff.csv"
  ;;
check)
  cp insheet_threads.log first.log
  for n in 2 3 7 16 0; do
    (timeout 60 sh -c "cat big.csv > ff.csv") &
    feeder=$!
    NUVRA_THREADS=$n NUVRA_PREFS_DIR="$PWD/prefs" NUVRATMP="$PWD/tmp" "$2" -q -b do insheet_threads.do </dev/null >/dev/null 2>&1
    wait $feeder
    if ! cmp -s first.log insheet_threads.log; then
      echo "the log at NUVRA_THREADS=$n differs from the first run's:"
      diff first.log insheet_threads.log | head -20
      exit 1
    fi
  done
  ;;
esac
exit 0
