# Sourced by the hooks of the Break cases: sends the Break to a batch run
# once its log shows the line of the command to interrupt, and a moment
# later, so that the signal comes while that command works however slowly
# a loaded machine starts the run.  A fixed delay from the start did not.
# Each line starts with the Break cleared, so a signal that came before the
# command's own line began would be lost: it is sent again, a second apart,
# until the log shows the line after it.
#   break_on PID LOG TEXT SECONDS NEXT
break_on() {
  local pid=$1 log=$2 text=$3 after=$4 next=$5 i
  for i in $(seq 6000); do
    grep -qF -- "$text" "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  sleep "$after"
  for i in $(seq 60); do
    grep -qF -- "$next" "$log" 2>/dev/null && break
    kill -INT "$pid" 2>/dev/null || break
    sleep 1
  done
  return 0
}
