#!/usr/bin/env bash
# Signals to a batch job: SIGINT is a Break, which `capture` carries past
# (the job ends up in a loop that carries past every Break);
# SIGTERM ends the job as `exit` does, even inside `capture`: the log holds
# everything up to there and is closed, the session's temporary files
# (a tempfile saved to, the slot marker) are gone, and the job's status
# says the signal ended it.  Usage: sigterm.sh PROGRAM (nuvra or wnuvra;
# wnuvra runs on the offscreen platform).
set -u
prog=$1
. "$(dirname "${BASH_SOURCE[0]}")/../support/job_dir.sh"
job_dir nvterm
cd "$work" || exit 2
mkdir tmp prefs
export NUVRA_PREFS_DIR=$work/prefs NUVRATMP=$work/tmp QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
cat > spin.do <<'EOF'
program define spin
  while 1 {
  }
end
tempfile t
quietly set obs 1
quietly generate x = 1
quietly save `t'
display "spinning"
capture spin
display "break caught: " _rc
while 1 {
  capture spin
}
display "not reached"
EOF

# Waits (at most 30 s) until the log holds the text, sending the signal
# given, if any, every few tenths of a second meanwhile: a Break that comes
# between two command lines is cleared with the next one.
wait_log() {
  for i in $(seq 300); do
    grep -q "$1" spin.log 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    [ -n "${2:-}" ] && [ $((i % 3)) -eq 1 ] && kill "-$2" "$pid"
    sleep 0.1
  done
  return 1
}

status=0
fail() { echo "$*"; [ -f spin.log ] && cat spin.log; status=1; }

"$prog" -q -b do spin.do </dev/null >stdout 2>stderr &
pid=$!
if ! wait_log '^spinning'; then
  fail "the job did not start spinning"
  exit 1
fi
[ -n "$(ls tmp)" ] || fail "no temporary file while the job runs"
wait_log '^break caught: 1' INT || fail "SIGINT was no Break that capture carries past"
kill -TERM "$pid"
# The job ends by itself; a job still running after 30 s has ignored it.
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  fail "SIGTERM did not end the job"
  exit 1
fi
wait "$pid"
rc=$?
pid=
[ $rc -eq $((128 + 15)) ] || fail "exit status $rc, not that of SIGTERM"
grep -q 'not reached' spin.log && fail "the job ran on after SIGTERM"
grep -q '^  3\. }' spin.log || fail "the log lost its last lines"
left=$(ls -A tmp)
[ -z "$left" ] || fail "temporary files left: $left"
[ -s stderr ] && { echo "standard error:"; cat stderr; }
exit $status
