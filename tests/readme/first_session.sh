#!/usr/bin/env bash
# Runs the README's first session exactly as the README prints it: the lines
# between its "first-session" and "end" markers, inside the code fence, become
# a do-file that the program runs in batch mode.  The log must match the
# expected log, and the graph it writes must be a PNG file.
set -u
prog=$(realpath "$1") readme=$(realpath "$2") expected=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '/<!-- first-session -->/ { on = 1; next }
     /<!-- end -->/ { on = 0 }
     on && !/^```/ { print }' "$readme" > "$work/first.do"
if [ ! -s "$work/first.do" ]; then
  echo "no first session found in $readme"; exit 1
fi
mkdir -p "$work/prefs" "$work/tmp"
cd "$work" || exit 2
NUVRA_PREFS_DIR="$work/prefs" NUVRATMP="$work/tmp" "$prog" -q -b do first.do \
  </dev/null >"$work/stdout" 2>"$work/stderr"
status=$?
if [ $status -ne 0 ] || [ ! -f first.log ]; then
  echo "the first session failed (status $status)"; cat "$work/stderr"; exit 1
fi
tr -d '\r' < first.log > actual
tr -d '\r' < "$expected" > wanted
if ! diff -u wanted actual; then
  echo "the first session's log differs from the expected log (- expected, + actual)"
  exit 1
fi
if [ "$(head -c 8 first.png | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
  echo "first.png is not a PNG file"; exit 1
fi
for f in first.csv first.dta; do
  [ -s "$f" ] || { echo "$f was not written"; exit 1; }
done
exit 0
