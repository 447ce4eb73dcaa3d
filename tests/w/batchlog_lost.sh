#!/usr/bin/env bash
# A batch job whose log stops writing: the job says so once on standard
# error ("file PATH I/O error on write"), the other logs get the same
# paragraph, and the job's exit status is 1, also when every command
# succeeded.  A write interrupted by a signal is written again: the log is
# whole and the status 0.  Usage: batchlog_lost.sh PROGRAM.
set -u
prog=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/nvblog.XXXXXX") || exit 2
cleanup() {
  mountpoint -q "$work/small" 2>/dev/null && umount "$work/small"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 2
mkdir tmp prefs
export NUVRA_PREFS_DIR=$work/prefs NUVRATMP=$work/tmp
status=0
fail() { echo "$*"; status=1; }

cat > job.do <<'END'
log using user.log, text
display "the job's results"
log close
END

# Runs the job with the switch given (-b: a text log, -s: a Qtag one) and
# checks its status and its standard error; the log name is job.EXT.
run_job() {
  local switch=$1 ext=$2 want=$3 what=$4
  "$prog" -q "$switch" do job.do </dev/null >stdout 2>stderr
  local rc=$?
  [ $rc -eq "$want" ] || fail "$what: exit status $rc, not $want"
  local said
  said=$(grep -c "job.$ext I/O error on write" stderr)
  if [ "$want" -eq 1 ]; then
    [ "$said" -eq 1 ] || { fail "$what: standard error says it $said times:"; cat stderr; }
  else
    [ -s stderr ] && { fail "$what: standard error:"; cat stderr; }
  fi
}

# A log that writes: status 0, nothing on standard error.
run_job -b log 0 "a whole log"
grep -q "the job's results" job.log || fail "a whole log lacks the results"

# Text and Qtag batch logs on a device that takes nothing.
if [ -w /dev/full ]; then
  for kind in "-b log" "-s qtag"; do
    set -- $kind
    rm -f "job.$2" user.log
    ln -s /dev/full "job.$2"
    run_job "$1" "$2" 1 "a $2 batch log on /dev/full"
    grep -q "I/O error on write" user.log || fail "$2: the user's log lacks the paragraph"
    grep -q "the job's results" user.log || fail "$2: the user's log lacks the results"
    rm -f "job.$2"
  done
else
  echo "skipped: /dev/full cannot be written here"
fi

# A log that fills a small file system halfway: what it wrote stays.
mkdir small
if mount -t tmpfs -o size=64k tmpfs small 2>/dev/null; then
  cat > small/job.do <<'END'
forvalues i = 1/20000 {
  display "line `i'"
}
END
  (cd small && "$prog" -q -b do job.do </dev/null >../stdout 2>../stderr)
  rc=$?
  [ $rc -eq 1 ] || fail "a full file system: exit status $rc, not 1"
  [ "$(grep -c "job.log I/O error on write" stderr)" -eq 1 ] || { fail "a full file system: standard error:"; cat stderr; }
  grep -q $'^line 1\r$' small/job.log || fail "a full file system: the log lost what it had written"
  grep -q "^line 20000" small/job.log && fail "a full file system: the log is whole"
  umount small
else
  echo "skipped: no tmpfs may be mounted here"
fi

# A write interrupted by a signal (EINTR on each of the first writes in
# turn) is written again.  (The leak checker of a sanitizer build cannot
# work under a tracer.)
if command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; then
  for n in 1 2 3 4 5 6; do
    rm -f job.log user.log
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      strace -f -o /dev/null -e trace=write -e "inject=write:error=EINTR:when=$n" \
      "$prog" -q -b do job.do </dev/null >stdout 2>stderr
    rc=$?
    [ $rc -eq 0 ] || fail "EINTR on write $n: exit status $rc"
    grep -q "the job's results" job.log || fail "EINTR on write $n: the log lacks the results"
    grep -q "the job's results" user.log || fail "EINTR on write $n: the user's log lacks the results"
  done
else
  echo "skipped: strace cannot trace here"
fi
exit $status
