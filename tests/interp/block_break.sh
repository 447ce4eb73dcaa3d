#!/usr/bin/env bash
# A Break inside a long block of a do-file, at 1 and 16 threads.  Without
# `capture` it ends the block and the do-file at once: no line after it is
# read, so the last line echoed is the last that ran (or the one being read
# when the Break came, which does not run), and the log ends with the
# Break.  Under `capture` the rest of the block is read past to its closing
# brace, each line echoed as in a false `if` from a line of its own, none of
# them run, and the do-file goes on with `_rc` 1.
# Usage: block_break.sh PROGRAM
set -u
prog=$1
. "$(dirname "${BASH_SOURCE[0]}")/../support/job_dir.sh"
job_dir nvblock
cd "$work" || exit 2
export NUVRA_PREFS_DIR=$work/prefs HOME=$work
status=0
fail() { echo "$*"; status=1; }

# The two blocks: N lines that display their number, and N lines that
# count in a local; each opened plainly (`if 1 {`) and under capture.
N=200000
for kind in display local; do
  for open in plain capture; do
    f=$kind-$open.do
    if [ $open = plain ]; then echo 'if 1 {' > "$f"; else echo 'capture noisily {' > "$f"; fi
    if [ $kind = display ]; then
      seq "$N" | awk '{ printf "display \"line %d\"\n", $1 }' >> "$f"
    else
      awk -v n="$N" 'BEGIN { for (i = 0; i < n; ++i) print "local a = `a'"'"' + 1" }' >> "$f"
    fi
    echo '}' >> "$f"
    echo 'display "after " _rc " " "`a'"'"'"' >> "$f"
  done
done

# Runs the do-file and sends SIGINT once 2,000 of its lines were echoed;
# the log, its line ends made plain, is in ${f%.do}.txt.
interrupted() {
  local f=$1 threads=$2 n
  rm -f "${f%.do}.log"
  NUVRA_THREADS=$threads "$prog" -q -b do "$f" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    n=$(grep -c '^\. ' "${f%.do}.log" 2>/dev/null)
    [ "${n:-0}" -ge 2000 ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -INT "$pid" 2>/dev/null
  wait "$pid"
  rc=$?
  pid=
  tr -d '\r' < "${f%.do}.log" > "${f%.do}.txt"
}

for threads in 1 16; do
  for kind in display local; do
    f=$kind-plain.do
    t=${f%.do}.txt
    what="$kind, no capture, $threads threads"
    interrupted "$f" "$threads"
    [ $rc -eq 1 ] || fail "$what: exit status $rc"
    echoed=$(grep -c '^\. \(display "line\|local a\)' "$t")
    [ "$echoed" -lt "$N" ] || fail "$what: every line of the block was echoed"
    tail -n 6 "$t" | grep -q -- '--Break--' || fail "$what: the log does not end with the Break"
    grep -q '^after' "$t" && fail "$what: the do-file went on"
    if [ $kind = display ]; then
      ran=$(grep -c '^line [0-9]' "$t")
      # A display the Break cut short leaves its line open for the report.
      last=$(grep -o '^line [0-9]*' "$t" | tail -n 1)
      [ "$last" = "line $ran" ] || fail "$what: $ran lines ran, the last shown is $last"
      [ $((echoed - ran)) -le 1 ] && [ "$echoed" -ge "$ran" ] ||
        fail "$what: $echoed lines echoed, $ran ran"
    fi

    f=$kind-capture.do
    t=${f%.do}.txt
    what="$kind, under capture, $threads threads"
    interrupted "$f" "$threads"
    [ $rc -eq 0 ] || fail "$what: exit status $rc"
    echoed=$(grep -c '^\. \(display "line\|local a\)' "$t")
    [ "$echoed" -eq "$N" ] || fail "$what: $echoed of the block's $N lines echoed"
    grep -q '^after 1 ' "$t" || fail "$what: the do-file did not go on with _rc 1"
    if [ $kind = display ]; then
      ran=$(grep -c '^line [0-9]' "$t")
      [ "$ran" -lt "$N" ] || fail "$what: the Break stopped nothing"
      grep -q '[^.]\. display "line' "$t" && fail "$what: an echo did not start its own line"
    else
      ran=$(sed -n 's/^after 1 \([0-9]*\)$/\1/p' "$t")
      [ -n "$ran" ] && [ "$ran" -lt "$N" ] || fail "$what: the local counted ${ran:-nothing}"
    fi
  done
done

# A Break while a loop's displays keep a line open: the lines read past
# start on a line of their own.
cat > open-line.do <<'EOF2'
capture noisily {
  forvalues i = 1/1000000000 {
    display "x" _continue
  }
  display "not run"
}
display "after " _rc
EOF2
NUVRA_THREADS=1 "$prog" -q -b do open-line.do </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 600); do
  grep -q 'xxxx' open-line.log 2>/dev/null && break
  sleep 0.05
done
kill -INT "$pid"
wait "$pid"
pid=
tr -d '\r' < open-line.log > open-line.txt
grep -q '^\.   display "not run"$' open-line.txt ||
  fail "open line: the line read past was not echoed on its own: $(grep 'not run' open-line.txt)"
grep -q '^not run' open-line.txt && fail "open line: a line after the Break ran"
grep -q '^after 1' open-line.txt || fail "open line: the do-file did not go on with _rc 1"
exit $status
