#!/usr/bin/env bash
# A file opened through its association: the first start of the windowed
# program with an empty data folder writes the desktop entries and the MIME
# description, the do-file entry's Exec line (expanded here as a file
# manager does) runs the file with a blank in its path, and a second start
# leaves the entries as they were.  Usage: assoc_open.sh NUVRA WNUVRA
set -u
nuvra=$(readlink -f "$1") wnuvra=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/nvassoc.XXXXXX") || exit 2
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 2
export NUVRA_PREFS_DIR=$work/prefs XDG_RUNTIME_DIR=$work NUVRATMP=$work XDG_DATA_HOME=$work/share
export QT_QPA_PLATFORM=offscreen
# No update reminder at start: it would wait for an answer.
printf 'set update_query off\nexit\n' | "$nuvra" -q >/dev/null 2>&1
mkdir -p "$work/d"
printf 'set obs 1\ngen x = 1\nsave "%s/ran.dta"\n' "$work" >"$work/d/a b.do"
apps=$work/share/applications
status=0
# Starts the program with the words of the entry's Exec line for file and
# waits (up to 20 seconds) for marker; then ends it.
run_entry() {
  local exec_line words marker=$2
  exec_line=$(sed -n 's/^Exec=//p' "$apps/Nuvra10Do.desktop" | head -1)
  words=${exec_line//%f/\"\$file\"}
  file=$1
  eval "set -- $words"
  "$@" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 200); do [ -e "$marker" ] && break; sleep 0.1; done
  sleep 0.5
  kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=
}
# The first start writes the entries.
"$wnuvra" </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 200); do [ -e "$apps/Nuvra10Graph.desktop" ] && break; sleep 0.1; done
sleep 0.5
kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=
for c in Nuvra10Do Nuvra10Qtag Nuvra10Data Nuvra10Graph; do
  [ -s "$apps/$c.desktop" ] || { echo "no entry $c"; status=1; }
done
[ -s "$work/share/mime/packages/nuvra10.xml" ] || { echo "no MIME description"; status=1; }
grep -q "^Exec=\"$wnuvra\" do %f$" "$apps/Nuvra10Do.desktop" ||
  { echo "Exec line: $(grep ^Exec= "$apps/Nuvra10Do.desktop" | head -1)"; status=1; }
touch -d '2001-01-01' "$apps"/*.desktop
before=$(stat -c '%Y %s %n' "$apps"/*.desktop)
# Opened by its association: the file runs, and nothing is written again.
run_entry "$work/d/a b.do" "$work/ran.dta"
[ -e "$work/ran.dta" ] || { echo "the do-file did not run"; status=1; }
after=$(stat -c '%Y %s %n' "$apps"/*.desktop)
[ "$before" = "$after" ] || { echo "a second start wrote the entries again"; status=1; }
exit $status
