#!/usr/bin/env bash
# Runs a program on a display of its own with a window manager on it, as a
# desktop has: a virtual X server on a free display, openbox managing it,
# then the program; the server and the manager go when it ends.  The
# program's status is the script's.  Usage: with_openbox.sh PROGRAM [ARGS...]
set -u
for tool in Xvfb openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/nvwm.XXXXXX") || exit 2
xpid="" wmpid=""
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The server picks a free display itself and writes its number, so that
# tests run side by side never share one.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
read -r -t 30 number <"$work/display" || { echo "the X server did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$number"
# The manager's settings and caches stay in the scratch folder.  On a
# loaded machine its first connection to a server that has only just
# started can be refused, and it exits: it is started again, three times
# at most.
start_wm() {
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache openbox --sm-disable >>"$work/openbox.log" 2>&1 &
  wmpid=$!
}
start_wm
tries=1
# The manager is up once it names its check window on the root.
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  if ! kill -0 "$wmpid" 2>/dev/null; then
    [ "$tries" -ge 3 ] && break
    tries=$((tries + 1))
    sleep 0.5
    start_wm
  fi
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "the window manager did not start"; cat "$work/openbox.log"; exit 1; }
QT_QPA_PLATFORM=xcb "$@"
