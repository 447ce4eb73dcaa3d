#!/usr/bin/env bash
# Runs one interactive case: TOPIC.in is fed to the program on standard input
# (no batch mode) in a scratch folder, and what it writes to standard output
# and standard error is compared with TOPIC.out and TOPIC.err, in which the
# scratch folder's path reads SCRATCH.
set -u
prog=$1 input=$2
base=${input%.in}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefs" "$work/tmp"
cd "$work" || exit 2
NUVRA_PREFS_DIR="$work/prefs" NUVRATMP="$work/tmp" "$prog" -q <"$input" >"$work/stdout" 2>"$work/stderr"
status=$?
if [ $status -ge 128 ]; then
  echo "nuvra died with status $status"; cat "$work/stderr"; exit 1
fi
sed -i "s|$work|SCRATCH|g" "$work/stdout" "$work/stderr"
failed=0
topic=$(basename "$base")
if ! diff -u "$base.out" "$work/stdout"; then
  echo "standard output of $topic differs (- expected, + actual)"; failed=1
fi
if ! diff -u "$base.err" "$work/stderr"; then
  echo "standard error of $topic differs (- expected, + actual)"; failed=1
fi
exit $failed
