#!/usr/bin/env bash
# Nothing long runs past a Break or a termination request.  Each job is sent
# SIGINT or SIGTERM a second after its long work began and must then end by
# itself:
# - comb far beyond its overflow limit (once a product of up to 10^11
#   factors that neither signal stopped), in a loop that only a signal ends;
# - the layout of the nested repetitions of the two markups the Qtag fuzz
#   target found (each about 100 MB of text from 227 bytes, taken eight
#   times, so that a fast machine is still far from done when the signal
#   comes), and of 16 KB of that shape which would take hours, through
#   `translate`: a Break ends it with r(1) and no output file, a
#   termination leaves no output file either;
# - a plug-in that prints a line and then computes for ever without a
#   poll, which only the termination can end: the log then holds the
#   plug-in's line (written out from the log's buffer) and the session's
#   temporary files are gone.
# A Break ends a batch job with status 1, a termination with the signal's.
# Usage: long_work_signals.sh PROGRAM, with NUVRA_TEST_PLUGINS and
# NUVRA_TEST_SRC (the source tree) set.
set -u
prog=$1
src=${NUVRA_TEST_SRC:-$(cd "$(dirname "$0")/../.." && pwd)}
. "$(dirname "${BASH_SOURCE[0]}")/../support/job_dir.sh"
job_dir nvlong
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
status=0
fail() { echo "$*"; status=1; }

# Waits (at most 300 s: a loaded machine, a sanitizer build) until file
# holds the text; false when the job ended first or the text never came.
wait_for() {
  for _ in $(seq 3000); do
    grep -q -- "$2" "$1" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Sends the signal, again every second for a Break (one that comes between
# two command lines is cleared with the next), until the job ends; false
# when it still runs after 60 s.  rc holds its exit status.
rc=
running_tmp=
signal_ends() {
  local sig=$1 i
  for i in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    if [ "$i" -eq 1 ] || { [ "$sig" = INT ] && [ $((i % 10)) -eq 1 ]; }; then
      kill "-$sig" "$pid" 2>/dev/null
    fi
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid"
    pid=
    return 1
  fi
  wait "$pid"
  rc=$?
  pid=
  return 0
}

# Runs topic.do (written by the caller into a fresh folder) in batch mode,
# waits for the line marker in its log, and a second more, then sends sig;
# checks that the job ended with the status of that signal.  The log stays
# in $work/$topic-$sig, and as log.txt without its CRs, for the caller's
# checks.
run_case() {
  local topic=$1 sig=$2 marker=$3 dir=$work/$1-$2
  mkdir -p "$dir/tmp" "$dir/prefs"
  cp "$work/$topic".* "$NUVRA_TEST_PLUGINS"/spin.plugin "$dir/"
  cd "$dir" || exit 2
  NUVRA_PREFS_DIR=$dir/prefs NUVRATMP=$dir/tmp "$prog" -q -b do "$topic.do" \
    </dev/null >stdout 2>stderr &
  pid=$!
  if ! wait_for "$topic.log" "$marker"; then
    fail "$topic, $sig: the job did not begin its work"
    [ -f "$topic.log" ] && cat "$topic.log"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
    cd "$work" || exit 2
    return 1
  fi
  running_tmp=$(ls -A tmp)
  sleep 1
  if ! signal_ends "$sig"; then
    fail "$topic, $sig: the job ran on after the signal"
    cd "$work" || exit 2
    return 1
  fi
  local want=1
  [ "$sig" = TERM ] && want=$((128 + 15))
  [ "$rc" -eq "$want" ] || { fail "$topic, $sig: exit status $rc, not $want"; cat "$topic.log"; }
  [ -s stderr ] && { echo "$topic, $sig: standard error:"; cat stderr; }
  tr -d '\r' < "$topic.log" > log.txt
  cd "$work" || exit 2
  return 0
}

# comb: the cases that once ran for minutes, then a loop over them.
cat > "$work/comb.do" <<'EOF'
display comb(1e300, 1e11)
display comb(1e300, 1e9)
quietly set memory 20m
quietly set obs 100000
generate x = comb(1e300, 156215)
count if missing(x)
display "looping"
while 1 {
  scalar c = comb(1e300, 1e11)
  quietly replace x = comb(1e300, 156215)
}
EOF
for sig in INT TERM; do
  if run_case comb $sig '^looping'; then
    log=$work/comb-$sig/log.txt
    n=$(grep -c '^\.$' "$log")
    [ "$n" -eq 2 ] || fail "comb, $sig: $n of 2 displays show missing"
    grep -q '^100000$' "$log" || fail "comb, $sig: generate did not give missing everywhere"
    if [ "$sig" = INT ]; then
      grep -q -- '--Break--' "$log" || fail "comb, INT: no Break in the log"
    fi
  fi
done

# The two markups, each laid out to text (a line of each taken eight times:
# one copy can be done within the second before the signal on a fast
# machine), and 16 KB of the same shape that
# writes nothing (16 lines of a million repetitions of 190 style switches
# each: minutes of work without the Break, far more under a sanitizer).
for markup in qtag-nested-dup qtag-nested-dup-2; do
  for _ in $(seq 8); do cat "$src/tests/w/$markup.qtag"; done > "$work/$markup.qtag"
done
dirs=$(printf '{txt}%.0s' $(seq 190))
for _ in $(seq 16); do echo "{dup 999:{dup 999:$dirs}}"; done > "$work/qtag-nested-quiet.qtag"
for markup in qtag-nested-dup qtag-nested-dup-2 qtag-nested-quiet; do
  cat > "$work/$markup.do" <<EOF
translate $markup.qtag bomb.txt
display "not reached"
EOF
  for sig in INT TERM; do
    if run_case "$markup" $sig '^\. translate'; then
      dir=$work/$markup-$sig
      [ -e "$dir/bomb.txt" ] && fail "$markup, $sig: the output file was left"
      grep -q 'not reached' "$dir/log.txt" && fail "$markup, $sig: the job ran on"
      if [ "$sig" = INT ]; then
        grep -A1 '^\. translate' "$dir/log.txt" | grep -q -- '^--Break--$' ||
          { fail "$markup, INT: the translation did not end with the Break"; cat "$dir/log.txt"; }
      fi
    fi
  done
done

# A plug-in that never polls: only the termination ends it, from wherever
# the watchdog finds the engine.
cat > "$work/spin.do" <<'EOF'
tempfile t
quietly set obs 1
quietly generate x = 1
quietly save `t'
program spin, plugin
display "spinning"
spin
display "not reached"
EOF
if run_case spin TERM '^spinning'; then
  dir=$work/spin-TERM
  # The plug-in's line waited in the log's buffer.
  grep -A1 '^\. spin$' "$dir/log.txt" | grep -q '^The plug-in spins\.$' ||
    { fail "spin: the log lost its last lines"; cat "$dir/log.txt"; }
  grep -q 'not reached' "$dir/log.txt" && fail "spin: the job ran on"
  [ -n "$running_tmp" ] || fail "spin: no temporary file while the job ran"
  left=$(ls -A "$dir/tmp")
  [ -z "$left" ] || fail "spin: temporary files left: $left"
fi
exit $status
