#!/usr/bin/env bash
# Another session holds the settings folder's lock while `set more off,
# permanently` waits for it.  A Break stops the wait: r(1) with the setting
# not written, the do-file ends (under `capture`, `_rc` is 1 and it goes
# on).  SIGTERM ends the job the orderly way, through the exit routine and
# not the watchdog's fallback.  The settings file stays as it was.
# Usage: settings_lock.sh PROGRAM
set -u
prog=$1
. "$(dirname "${BASH_SOURCE[0]}")/../support/job_dir.sh"
job_dir nvlock
holder=
job_dir_more() { [ -n "$holder" ] && kill "$holder" 2>/dev/null; }
cd "$work" || exit 2
mkdir -p tmp prefs
export NUVRA_PREFS_DIR=$work/prefs NUVRATMP=$work/tmp HOME=$work
status=0
fail() { echo "$*"; status=1; }

# The file a batch run writes whole, so that a job's own exit has nothing
# to write.
echo 'display 1' > first.do
"$prog" -q -b do first.do </dev/null >/dev/null 2>&1
cp prefs/Nuvra10.ini before.ini || exit 2

# Holds the lock of the settings folder until killed.
python3 - "$work/prefs" "$work/held" <<'EOF' &
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_DIRECTORY)
fcntl.flock(fd, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(600)
EOF
holder=$!
for _ in $(seq 300); do [ -e held ] && break; sleep 0.1; done
[ -e held ] || { echo "the lock was not taken"; exit 2; }

cat > plain.do <<'EOF'
display "waiting"
set more off, permanently
display "not reached"
EOF
cat > capture.do <<'EOF'
display "waiting"
capture set more off, permanently
display "rc " _rc
EOF

# Starts the do-file and sends the signal once it waits for the lock; the
# job must end by itself within 20 s (one still running has not stopped
# its wait).  Its exit status is in $rc.
signalled() {
  local file=$1 sig=$2
  rm -f trace
  NUVRA_TEST_TRACE=$work/trace "$prog" -q -b do "$file" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    grep -q '^waiting' "${file%.do}.log" 2>/dev/null && break
    sleep 0.1
  done
  sleep 1
  kill "-$sig" "$pid"
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$file: SIG$sig did not stop the wait for the lock"
    kill -KILL "$pid"
  fi
  wait "$pid"
  rc=$?
  pid=
  cmp -s before.ini prefs/Nuvra10.ini || fail "$file: SIG$sig: the settings file changed"
}

signalled plain.do INT
[ $rc -eq 1 ] || fail "plain.do: exit status $rc after the Break"
grep -q -- '--Break--' plain.log || fail "plain.do: no Break in the log"
grep -q 'not reached' plain.log && fail "plain.do: the line after the Break ran"

signalled capture.do INT
[ $rc -eq 0 ] || fail "capture.do: exit status $rc after the Break"
tr -d '\r' < capture.log | grep -qx 'rc 1' || fail "capture.do: _rc is not 1: $(grep '^rc' capture.log)"

# SIGTERM, also with a settings file that lacks the groups the exit routine
# saves: the routine then only tries the lock, and writes nothing.
for file in whole partial; do
  [ $file = partial ] && printf '[set_w]\nupdate_query=0\n' > prefs/Nuvra10.ini && cp prefs/Nuvra10.ini before.ini
  signalled plain.do TERM
  [ $rc -eq $((128 + 15)) ] || fail "SIGTERM, $file file: exit status $rc, not that of SIGTERM"
  grep -q '^terminate ' trace || fail "SIGTERM, $file file: the exit routine did not run"
  grep -q '^terminate-now ' trace && fail "SIGTERM, $file file: ended by the watchdog's fallback"
  grep -q 'not reached' plain.log && fail "SIGTERM, $file file: the line after the wait ran"
done
exit $status
