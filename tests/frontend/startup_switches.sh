#!/usr/bin/env bash
# The windowed program's own start: without a display it says so and ends
# with 1 before the toolkit would abort; a registration switch ends it
# without running the engine; `exit, clear NUVRA` in the do-file it starts
# with ends it at once with 0, from a fresh settings folder (the update
# query on) and with the query set off first.  Usage: startup_switches.sh WNUVRA
set -u
wnuvra=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/nvstart.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
export NUVRA_PREFS_DIR=$work/prefs XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data
status=0
msg=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$wnuvra" -q 2>&1); rc=$?
[ $rc -eq 1 ] || { echo "no display: exit status $rc"; status=1; }
[ "$msg" = "wnuvra: no display; use nuvra at a terminal" ] || { echo "no display: $msg"; status=1; }
for sw in /Regserver /Register /Unregserver /Unregister; do
  out=$(QT_QPA_PLATFORM=offscreen timeout 20 "$wnuvra" $sw </dev/null 2>/dev/null); rc=$?
  [ $rc -eq 0 ] || { echo "$sw: exit status $rc"; status=1; }
  [ -z "$out" ] || { echo "$sw: the engine ran"; status=1; }
done
# The bound only guards against a wait for an answer nobody gives.
for first in "" "set update_query off"; do
  rm -rf "$work/prefs"
  printf '%s\nset more off\nexit, clear NUVRA\n' "$first" > ex2.do
  QT_QPA_PLATFORM=offscreen timeout 20 "$wnuvra" do ex2.do </dev/null >/dev/null 2>&1; rc=$?
  [ $rc -eq 0 ] || { echo "exit, clear NUVRA${first:+ after $first}: exit status $rc"; status=1; }
done
exit $status
