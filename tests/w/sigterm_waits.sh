#!/usr/bin/env bash
# SIGTERM is no Break: it ends the program as `exit` does also where a Break
# cannot reach, inside `nobreak` (which holds every Break, so only the
# termination can end `nobreak sleep -1`), and in the windowed program
# while a box, the Data Editor or a window dialog waits for the user.  Each
# job's log is closed with everything up to the wait, its temporary files
# are gone, and its status says the signal ended it.
# Usage: sigterm_waits.sh PROGRAM [windowed] (windowed: PROGRAM is wnuvra,
# which runs on the offscreen platform, and its waits are tried too).
set -u
prog=$1
windowed=${2:-}
. "$(dirname "${BASH_SOURCE[0]}")/../support/job_dir.sh"
job_dir nvwaits
cd "$work" || exit 2
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
status=0
fail() { echo "$*"; status=1; }

# Waits (at most 30 s) until file holds the text; false when the job ended
# first or the text never came.
wait_for() {
  for _ in $(seq 300); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Sends SIGTERM to the job, which must then end by itself (a job still
# running after 30 s has ignored it) with the signal's status; the
# session's temporary files must be gone.
term_ends() {
  local what=$1
  kill -TERM "$pid"
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$what: SIGTERM did not end the program"
    kill -KILL "$pid"
    wait "$pid"
    pid=
    return 1
  fi
  wait "$pid"
  local rc=$?
  pid=
  [ $rc -eq $((128 + 15)) ] || fail "$what: exit status $rc, not that of SIGTERM"
  local left
  left=$(ls -A "$NUVRATMP")
  [ -z "$left" ] || fail "$what: temporary files left: $left"
  return 0
}

# A fresh settings store and temporary folder for each job.
fresh() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1/tmp" "$work/$1/prefs"
  export NUVRA_PREFS_DIR=$work/$1/prefs NUVRATMP=$work/$1/tmp
  cd "$work/$1" || exit 2
}

# Batch: `nobreak sleep -1` waits for a Break that nobreak holds.
fresh batch
cat > held.do <<'EOF'
tempfile t
quietly set obs 1
quietly generate x = 1
quietly save `t'
display "holding"
nobreak sleep -1
display "not reached"
EOF
"$prog" -q -b do held.do </dev/null >stdout 2>stderr &
pid=$!
if wait_for held.log '^holding'; then
  sleep 1
  if term_ends "nobreak sleep in batch"; then
    grep -q 'not reached' held.log && fail "nobreak sleep: the job ran on after SIGTERM"
    grep -q -- '--Break--' held.log && fail "nobreak sleep: SIGTERM was taken for a Break"
    grep -q '^\. nobreak sleep -1' held.log || fail "nobreak sleep: the log lost its last lines"
  fi
else
  fail "nobreak sleep: the job did not start"
fi
cd "$work" || exit 2

[ "$windowed" = windowed ] || exit $status

# The windowed program at its first start asks about updates in a box;
# the box waits for an answer.
fresh box
"$prog" -q </dev/null >stdout 2>stderr &
pid=$!
# The session's marker is in the temporary folder once the engine runs.
for _ in $(seq 300); do
  [ -n "$(ls -A "$NUVRATMP")" ] && break
  sleep 0.1
done
sleep 2
term_ends "the update question"
cd "$work" || exit 2

# The Data Editor's loop, and a window dialog's, wait for the user: each
# started from a do-file given on the command line, its log telling when.
for wait in "edit" "wdlg \"Waiting\" . . 100 50"; do
  fresh waits
  cat > w.do <<EOF
set more off
log using w.log, text replace
quietly set obs 1
quietly generate x = 1
display "waiting"
$wait
display "not reached"
EOF
  "$prog" -q do w.do </dev/null >stdout 2>stderr &
  pid=$!
  if wait_for w.log '^waiting'; then
    sleep 1
    if term_ends "$wait"; then
      grep -q 'not reached' w.log && fail "$wait: the program ran on after SIGTERM"
      grep -q '^waiting' w.log || fail "$wait: the log lost its lines"
    fi
  else
    fail "$wait: the do-file did not start"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
  fi
  cd "$work" || exit 2
done
exit $status
