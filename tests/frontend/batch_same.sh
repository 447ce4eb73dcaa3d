#!/usr/bin/env bash
# The windowed program in batch mode writes the same log, byte for byte, as
# the console program, with the same exit status, for a do-file that
# succeeds and one that stops at an error; and a batch switch without a
# command says so on standard error and ends with 1 in both, since nobody is
# there to close a box.  Usage: batch_same.sh NUVRA WNUVRA
set -u
nuvra=$1 wnuvra=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/nvbatch.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
export NUVRA_PREFS_DIR=$work/prefs QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
printf 'display 6*7\nlocal x = 3\ndisplay `x'"'"' + 1\nforvalues i = 1/3 {\n  display `i'"'"'\n}\n' > ok.do
printf 'display 1\ndisplay 6*\ndisplay 2\n' > stops.do
status=0
for f in ok stops; do
  "$nuvra" -b -q do $f.do; want=$?
  mv $f.log $f.console.log
  "$wnuvra" -b -q do $f.do 2>/dev/null; got=$?
  if [ $want -ne $got ]; then echo "$f: exit status $got, console $want"; status=1; fi
  if ! cmp -s $f.log $f.console.log; then
    echo "$f: logs differ"; diff $f.console.log $f.log; status=1
  fi
done
for p in "$nuvra" "$wnuvra"; do
  msg=$(timeout 60 "$p" -q -b </dev/null 2>&1 >/dev/null); rc=$?
  [ $rc -eq 1 ] || { echo "$p -b: exit status $rc"; status=1; }
  [ "$msg" = "/b specified with no command" ] || { echo "$p -b: $msg"; status=1; }
done
[ -e nuvra.log ] && { echo "-b without a command wrote a log"; status=1; }
grep -q 'r(198);' stops.log || { echo "stops.do did not stop at 198"; status=1; }
grep -q '^42' ok.log || { echo "ok.do did not run"; status=1; }
exit $status
