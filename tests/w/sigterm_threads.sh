#!/usr/bin/env bash
# SIGTERM at random moments while each kernel of the worker pool runs at 16
# threads (outsheet, outfile, insheet, tabulate, _merge, append, sort,
# generate): the job ends by the signal (status 143) with nothing on
# standard error (no sanitizer report in the sanitized builds), the
# session's temporary files gone, and the files the job writes as a Break
# leaves them: the old file whole (each run writes the same bytes as the old
# one held) and no partial file beside it.  Each kernel runs in an endless
# loop, so that every moment after its start falls inside one of its runs.
# Usage: sigterm_threads.sh PROGRAM [TRIALS]
set -u
prog=$1
trials=${2:-3}
. "$(dirname "${BASH_SOURCE[0]}")/../support/job_dir.sh"
job_dir nvtermthr
cd "$work" || exit 2
mkdir tmp prefs
export NUVRA_PREFS_DIR=$work/prefs NUVRATMP=$work/tmp NUVRA_THREADS=16

cat > prep.do <<'EOF'
set memory 100m
set obs 300000
generate long id = _n
generate double x = mod(_n * 7919, 100003) / 7
generate int g = mod(_n * 104729, 3000)
generate str6 s = "s" + string(mod(_n, 99999))
sort id
save data
outsheet using data.csv, comma
outsheet using out.csv, comma
outfile id x g using out.raw
keep id x
replace x = x / 3
rename x w
save ids
EOF
if ! "$prog" -q -b do prep.do </dev/null >prep.out 2>&1 || [ ! -s data.csv ] || [ ! -s ids.dta ]; then
  echo "the data could not be made"
  cat prep.out prep.log 2>/dev/null
  exit 1
fi
cp out.csv ref.csv
cp out.raw ref.raw

# The loops: kernel name, then the body of the loop (after the data is in).
kernels=(outsheet outfile insheet tabulate merge append sort generate)
body() {
  case $1 in
  outsheet) echo 'outsheet using out.csv, comma replace' ;;
  outfile) echo 'outfile id x g using out.raw, replace' ;;
  insheet) echo 'insheet using data.csv, clear' ;;
  tabulate) echo 'quietly tabulate g' ;;
  merge) printf '%s\n' 'use data, clear' '_merge id using ids' ;;
  append) printf '%s\n' 'use data, clear' 'append using data' ;;
  sort) printf '%s\n' 'sort x' 'sort id' ;;
  generate) printf '%s\n' 'generate double y = x * 2 + g' 'drop y' ;;
  esac
}

status=0
fail() {
  echo "$*"
  status=1
}
listing() { ls -A | grep -v -e '^run\.' -e '^tmp$' | sort; }
before=$(listing)

for k in "${kernels[@]}"; do
  {
    echo 'set memory 100m'
    echo 'use data, clear'
    echo 'display "looping"'
    echo 'while 1 {'
    body "$k"
    echo '}'
  } > run.do
  for t in $(seq "$trials"); do
    rm -f run.log run.out run.err
    "$prog" -q -b do run.do </dev/null >run.out 2>run.err &
    pid=$!
    started=
    for _ in $(seq 1200); do
      grep -q '^looping' run.log 2>/dev/null && { started=1; break; }
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    if [ -z "$started" ]; then
      fail "$k: the loop did not start"
      cat run.log run.err 2>/dev/null
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      pid=
      continue
    fi
    # A moment within the first runs of the kernel.
    delay=$((RANDOM % 400))
    sleep "$(printf '0.%03d' "$delay")"
    kill -TERM "$pid"
    for _ in $(seq 600); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
      fail "$k: SIGTERM $delay ms in did not end the job in 30 s"
      kill -KILL "$pid"
    fi
    wait "$pid"
    rc=$?
    pid=
    what="$k, SIGTERM $delay ms in"
    [ $rc -eq 143 ] || fail "$what: exit status $rc, not that of SIGTERM"
    if [ -s run.err ]; then
      fail "$what: standard error:"
      head -40 run.err
    fi
    left=$(ls -A tmp)
    [ -z "$left" ] || fail "$what: temporary files left: $left"
    cmp -s out.csv ref.csv || fail "$what: out.csv is not the old file whole"
    cmp -s out.raw ref.raw || fail "$what: out.raw is not the old file whole"
    now=$(listing)
    [ "$now" = "$before" ] || fail "$what: the folder holds $(comm -13 <(echo "$before") <(echo "$now") | tr '\n' ' ')"
    rm -f tmp/* 2>/dev/null
  done
done
exit $status
