#!/usr/bin/env bash
# Runs one end-to-end case: TOPIC.do in batch mode in a scratch folder, then
# compares the TOPIC.log it wrote with the expected log, line by line (line
# ends folded).  Switches come from TOPIC.args when present, else "-q".
# Files named TOPIC.* other than the .do, .log and .args are copied too.
set -u
prog=$1 do_file=$2 expected=$3
topic=$(basename "$do_file" .do)
srcdir=$(dirname "$do_file")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefs" "$work/tmp"
cp "$do_file" "$work/$topic.do"
for f in "$srcdir/$topic".*; do
  case "$f" in *.do|*.log|*.args) ;; *) [ -e "$f" ] && cp -r "$f" "$work/" ;; esac
done
args=(-q)
[ -f "$srcdir/$topic.args" ] && read -r -a args < "$srcdir/$topic.args"
cd "$work" || exit 2
NUVRA_PREFS_DIR="$work/prefs" NUVRATMP="$work/tmp" "$prog" "${args[@]}" -b do "$topic.do" </dev/null >"$work/stdout" 2>"$work/stderr"
status=$?
if [ $status -ge 128 ]; then
  echo "nuvra died with status $status"; cat "$work/stderr"; exit 1
fi
if [ ! -f "$work/$topic.log" ]; then
  echo "no log written (status $status)"; cat "$work/stderr"; exit 1
fi
tr -d '\r' < "$work/$topic.log" > "$work/actual"
tr -d '\r' < "$expected" > "$work/expected"
if ! diff -u "$work/expected" "$work/actual"; then
  echo "log of $topic differs from the expected log (- expected, + actual)"
  exit 1
fi
exit 0
