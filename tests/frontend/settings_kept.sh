#!/usr/bin/env bash
# The settings file the windowed program wrote, after a session of each kind
# (a batch run, the console in a pseudo-terminal, the windowed program
# offscreen): byte for byte as it was after a session that changes no
# setting, and only the changed setting's row differs after one that runs
# `set more off, permanently`.  Usage: settings_kept.sh NUVRA WNUVRA
set -u
nuvra=$(realpath "$1")
wnuvra=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/nvkept.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
export NUVRA_PREFS_DIR=$work/prefs XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data HOME=$work
export TERM=xterm LANG=C.UTF-8
unset LC_ALL

# One session of the kind given, running the lines given; the bounds only
# guard against a wait nobody answers.
session() {
  local kind=$1
  shift
  case $kind in
    batch)
      printf '%s\n' "$@" > s.do
      "$nuvra" -b do s.do </dev/null >/dev/null 2>&1 ;;
    console)
      timeout 60 python3 - "$nuvra" "$@" <<'EOF'
import os, pty, select, sys, time
prog, lines = sys.argv[1], sys.argv[2:] + ["exit"]
pid, fd = pty.fork()
if pid == 0:
    os.execv(prog, [prog, "-q"])
seen = b""
def prompt():
    global seen
    end = time.time() + 30
    while b". \x1b[0m" not in seen:
        left = end - time.time()
        if left <= 0:
            sys.exit("no prompt: %r" % seen[-200:])
        if not select.select([fd], [], [], left)[0]:
            continue
        try:
            data = os.read(fd, 4096)
        except OSError:
            data = b""
        if not data:
            sys.exit("the console ended early")
        seen += data
    seen = b""
prompt()
for line in lines:
    os.write(fd, line.encode() + b"\r")
    if line != "exit":
        prompt()
while True:
    try:
        if not os.read(fd, 4096):
            break
    except OSError:
        break
_, st = os.waitpid(pid, 0)
sys.exit(os.waitstatus_to_exitcode(st))
EOF
      ;;
    wnuvra)
      printf '%s\n' "$@" 'exit, clear NUVRA' > s.do
      QT_QPA_PLATFORM=offscreen timeout 60 "$wnuvra" do s.do </dev/null >/dev/null 2>&1 ;;
  esac
}

# The windowed program's file: its frame, fonts and colours saved.
session wnuvra 'set update_query off' || { echo "the first windowed session failed"; exit 1; }
cp prefs/Nuvra10.ini written.ini || exit 1
grep -q '^NuvraWin=[1-9]' written.ini || { echo "no window row written"; exit 1; }
grep -q '^Facename=..*' written.ini || { echo "no font row written"; exit 1; }

status=0
for kind in batch console wnuvra; do
  cp written.ini prefs/Nuvra10.ini
  session "$kind" 'display 5' || { echo "$kind: the session failed"; status=1; }
  if ! cmp -s written.ini prefs/Nuvra10.ini; then
    echo "$kind: a session that changed nothing rewrote the settings:"
    diff written.ini prefs/Nuvra10.ini | head -20
    status=1
  fi
  cp written.ini prefs/Nuvra10.ini
  session "$kind" 'set more off, permanently' || { echo "$kind: the session failed"; status=1; }
  changed=$(diff written.ini prefs/Nuvra10.ini | grep '^[<>]')
  if [ "$(printf '%s\n' "$changed" | grep -vc '^[<>] more=')" != 0 ] ||
     ! printf '%s\n' "$changed" | grep -q '^> more='; then
    echo "$kind: set more off, permanently changed other rows than its own:"
    printf '%s\n' "$changed" | head -20
    status=1
  fi
done
exit $status
