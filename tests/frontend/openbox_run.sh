#!/bin/sh
# Runs a command on a virtual X server of its own managed by openbox, for
# the window tests whose outcome depends on a window manager (activation,
# frames, closing).  The server picks a free display itself, so tests run
# at once never share one; the command starts once openbox manages the
# screen, and server and manager are stopped when it ends.  The command's
# status; 2 when the server or the manager cannot be had.
#   openbox_run.sh COMMAND [ARG...]
set -u
dir=$(mktemp -d) || exit 2
xvfb=
wm=
cmd=
cleanup() {
  for pid in $cmd $wm $xvfb; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# Xvfb writes the display's number to the pipe once it takes connections;
# the read returns then, or at the server's end when it could not start.
mkfifo "$dir/display" || exit 2
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
read -r number <"$dir/display" || number=
if [ -z "$number" ]; then
  echo "openbox_run: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 2
fi
DISPLAY=":$number"
export DISPLAY

# openbox with its configuration and state in the scratch folder; it
# manages the screen once it has set _NET_SUPPORTING_WM_CHECK on the root.
XDG_CONFIG_HOME="$dir" XDG_CACHE_HOME="$dir" XDG_DATA_HOME="$dir" \
  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
wm=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if [ "$tries" -gt 400 ] || ! kill -0 "$wm" 2>/dev/null; then
    echo "openbox_run: openbox did not manage the screen:" >&2
    cat "$dir/openbox.log" >&2
    exit 2
  fi
  sleep 0.05
done

# In the background, so that a stop request ends it and the servers at once.
QT_QPA_PLATFORM=xcb "$@" &
cmd=$!
wait "$cmd"
status=$?
cmd=
exit "$status"
