#!/usr/bin/env bash
# Runs one end-to-end case: TOPIC.do in batch mode in a scratch folder, then
# compares the TOPIC.log it wrote with the expected log, line by line (line
# ends folded).  Switches come from TOPIC.args when present, else "-q".
# Files named TOPIC.* other than the .do, .log and .args are copied too.
# A script TOPIC.sh, when present, makes what no file in git can hold (fifos,
# links, modes, mounts): it runs in the scratch folder as "TOPIC.sh setup"
# before the run (status 77 skips the case), "TOPIC.sh running PID" while
# the program runs, "TOPIC.sh check PROG" after the log matched (a failure
# fails the case) and "TOPIC.sh cleanup" at the end; the scratch folder's
# path then reads SCRATCH in the log, and continued lines are joined.
# A file TOPIC.env, when present, holds NAME=VALUE lines added to the
# program's environment (paths relative to the scratch folder).
# A sed script TOPIC.sed, when present, masks what changes from run to run
# (dates, times) in the actual log before the comparison.
set -u
prog=$1 do_file=$2 expected=$3
topic=$(basename "$do_file" .do)
srcdir=$(dirname "$do_file")
work=$(mktemp -d)
hook="$(cd "$srcdir" && pwd)/$topic.sh"
[ -f "$hook" ] || hook=
cleanup() {
  [ -n "$hook" ] && (cd "$work" && bash "$hook" cleanup)
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/prefs" "$work/tmp"
cp "$do_file" "$work/$topic.do"
for f in "$srcdir/$topic".*; do
  case "$f" in *.do|*.log|*.args|*.sh|*.sed|*.env) ;; *) [ -e "$f" ] && cp -r "$f" "$work/" ;; esac
done
args=(-q)
[ -f "$srcdir/$topic.args" ] && read -r -a args < "$srcdir/$topic.args"
envs=()
[ -f "$srcdir/$topic.env" ] && mapfile -t envs < "$srcdir/$topic.env"
cd "$work" || exit 2
if [ -n "$hook" ]; then
  bash "$hook" setup
  status=$?
  [ $status -eq 77 ] && { echo "skipped: the setup of $topic is not possible here"; exit 77; }
  [ $status -ne 0 ] && { echo "the setup of $topic failed ($status)"; exit 1; }
fi
env "${envs[@]}" NUVRA_PREFS_DIR="$work/prefs" NUVRATMP="$work/tmp" "$prog" "${args[@]}" -b do "$topic.do" </dev/null >"$work/stdout" 2>"$work/stderr" &
pid=$!
[ -n "$hook" ] && bash "$hook" running "$pid"
wait "$pid"
status=$?
if [ $status -ge 128 ]; then
  echo "nuvra died with status $status"; cat "$work/stderr"; exit 1
fi
if [ ! -f "$work/$topic.log" ]; then
  echo "no log written (status $status)"; cat "$work/stderr"; exit 1
fi
tr -d '\r' < "$work/$topic.log" > "$work/actual"
# The scratch folder's path varies in length, and so do the lines that wrap
# around it: those are joined again before the path reads SCRATCH.
[ -n "$hook" ] && sed -i -e ':a' -e 'N' -e '$!ba' -e 's/\n> //g' -e "s|$work|SCRATCH|g" "$work/actual"
[ -f "$srcdir/$topic.sed" ] && sed -E -i -f "$srcdir/$topic.sed" "$work/actual"
tr -d '\r' < "$expected" > "$work/expected"
if ! diff -u "$work/expected" "$work/actual"; then
  echo "log of $topic differs from the expected log (- expected, + actual)"
  exit 1
fi
if [ -n "$hook" ] && ! bash "$hook" check "$prog"; then
  echo "the check of $topic after the run failed"
  exit 1
fi
exit 0
