#!/usr/bin/env bash
# Running instances of the windowed program number their titles: each holds
# the lock of the lowest free title slot for as long as it runs, so a third
# instance beside two others takes slot 3, and a slot comes free when its
# instance ends.  Usage: title_slots.sh WNUVRA
set -u
wnuvra=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/nvtitle.XXXXXX") || exit 2
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 2
# Killed instances leave their temporary slot markers in the work folder.
export NUVRA_PREFS_DIR=$work/prefs QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work NUVRATMP=$work
slots=$work/nuvra
# A slot is held when the system lists a lock on its file; looking there,
# rather than trying the lock, never makes an instance skip a free slot.
held() {
  [ -e "$slots/title-$1" ] || return 1
  local ino
  ino=$(stat -c %i "$slots/title-$1") || return 1
  grep -qE "FLOCK +ADVISORY +WRITE +[0-9]+ +[0-9a-f]+:[0-9a-f]+:$ino " /proc/locks
}
# Waits (up to 20 seconds) until slot n is held.
wait_held() {
  for _ in $(seq 200); do held "$1" && return 0; sleep 0.1; done
  echo "slot $1 never taken"; return 1
}
status=0
for n in 1 2 3; do
  "$wnuvra" </dev/null >/dev/null 2>&1 &
  pids+=($!)
  wait_held $n || status=1
done
held 4 && { echo "slot 4 taken by three instances"; status=1; }
[ "$(stat -c %a "$slots/title-3")" = 600 ] || { echo "slot file not private"; status=1; }
# The second instance ends (SIGTERM is a Break here, so it is killed): its slot is free for the next one.
kill -KILL "${pids[1]}"; wait "${pids[1]}" 2>/dev/null
for _ in $(seq 100); do held 2 || break; sleep 0.1; done
held 2 && { echo "slot 2 still held after its instance ended"; status=1; }
"$wnuvra" </dev/null >/dev/null 2>&1 &
pids+=($!)
wait_held 2 || status=1
exit $status
