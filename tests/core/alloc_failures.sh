#!/usr/bin/env bash
# A refused allocation anywhere in a mixed do-file never ends the program by
# a signal: with operator new failing its k-th call (the seam program, for
# every k up to the run's count of calls or an even sample of 500), at 1 and
# at 4 threads, each run ends with the unlimited run's log and files, or
# with r(909) after a log that is the unlimited one's up to the failing
# command, the files of the commands before it whole and no other file.
# A second do-file (an even sample of 250 k) catches each command's r(909)
# and asserts the data and files its failure leaves: as before it, a use
# cleared, no new variable of a by-group generate, a save's old file whole.
set -u
prog=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
SAMPLE=500
STATE_SAMPLE=250

cat > mix.do <<'DO'
set memory 96m
set obs 140000
generate long id = _n
generate int g = mod(_n * 7, 1000)
generate double x = mod(_n * 13, 101) / 7 + g / 1000
generate str5 s = string(mod(_n * 3, 977))
save u, replace
preserve
keep if mod(_n, 4) != 0
sort g id
save half, replace
keep g
by g: keep if _n == 1
generate double y = g / 3
save keys, replace
restore
_datasignature
outsheet id g x s using a.csv, comma replace
tabulate g if g < 4
bysort g (id): generate double m = sum(x)
_merge g using keys, update replace
tabulate _merge
drop _merge
append using half
_datasignature
sort s id
save all, replace
_regress x g id
tovi
X = nv_data(., ("id", "g", "x"))
printf("%g %g\n", rows(X), colsum(X)[3])
end
insheet using a.csv, clear
_datasignature
save v, replace
use all, clear
_datasignature
DO

# What a command leaves when it fails for want of memory: step runs it and,
# where it gave r(909), asserts the data are as before it (use: as before,
# or cleared; a by-group generate: no new variable), and after a save that
# the old file is whole.
cat > state.do <<'DO'
set memory 96m
set obs 140000
generate long id = _n
generate int g = mod(_n * 7, 1000)
generate double x = mod(_n * 13, 101) / 7
save u, replace
quietly _datasignature
global saved "`r(datasignature)'"
preserve
keep if mod(_n, 4) != 0
save half, replace
keep g
sort g
by g: keep if _n == 1
generate double y = g / 3
save keys, replace
restore
program define unchanged
  quietly _datasignature
  assert "`r(datasignature)'" == "`1'"
end
program define step
  quietly _datasignature
  local before "`r(datasignature)'"
  local k = c(k)
  capture noisily `0'
  local rc = _rc
  if `rc' == 909 & "`1'" == "use" {
    assert (_N == 0 & c(k) == 0) | "`r(datasignature)'" == "`before'"
  }
  if `rc' == 909 & "`1'" == "bysort" {
    assert c(k) == `k'
  }
  if `rc' == 909 & "`1'" != "use" & "`1'" != "bysort" {
    unchanged "`before'"
  }
  if `rc' == 909 & "`1'" == "save" {
    preserve
    use u, clear
    unchanged "$saved"
    restore
  }
  if `rc' != 909 & `rc' != 0 {
    exit `rc'
  }
end
replace x = x + 1
step save u, replace
step preserve
capture restore
sort g
step _merge g using keys, update replace
capture drop _merge
step append using half
step bysort g (id): generate double m = sum(x)
step use u, clear
display "done"
DO

# run DIR THREADS K [DO]: the do-file DO (mix) in a folder of its own (K 0
# fails nothing); its exit status in the folder's file status, its log
# without carriage returns in log.
run() {
  local do=${4:-mix}
  mkdir -p "$1"
  cp "$do.do" "$1/"
  (cd "$1" && NUVRA_THREADS=$2 NUVRA_TEST_NEW_FAIL=$3 NUVRA_TEST_NEW_COUNT=count NUVRA_PREFS_DIR="$work/prefs.$1" \
    NUVRATMP="$work/$1" "$prog" -q -b do "$do.do" </dev/null >stdout 2>stderr; echo $? > status
   tr -d '\r' < "$do.log" > log)
}

# A dataset's bytes without the time it was saved (its header's bytes 92-109).
bytes() {
  case $1 in
    *.dta) head -c 91 "$1"; tail -c +110 "$1" ;;
    *) cat "$1" ;;
  esac
}

# check THREADS K: runs the do-file with call K refused and compares it
# with the unlimited run in ref.THREADS; what differs goes to the file
# verdict.THREADS.K, and the run's folder is removed.
check() {
  local t=$1 k=$2 d="k$1.$2" ref="ref.$1" st upto last f b
  run "$d" "$t" "$k"
  {
    st=$(cat "$d/status")
    if [ "$st" -gt 128 ]; then
      echo "$t threads, call $k refused: ended by a signal ($st)"; sed 's/^/  /' "$d/stderr" | head -5; tail -5 "$d/log"
    elif [ "$st" = 0 ]; then
      cmp -s "$ref/log" "$d/log" || { echo "$t threads, call $k refused: exit 0 with another log"; diff "$ref/log" "$d/log" | head -10; }
      # A run that went through wrote every file.
      for f in "$ref"/*; do [ -e "$d/$(basename "$f")" ] || echo "$t threads, call $k refused: no $(basename "$f")"; done
    elif [ "$(grep -m1 '^r([0-9]*);$' "$d/log")" != 'r(909);' ] ||
         ! grep -q '^op\. sys\. refuses to provide memory$' "$d/log"; then
      echo "$t threads, call $k refused: status $st without r(909)"; tail -8 "$d/log"
    else
      # r(909) ends the do-file: the log is the unlimited one's up to the
      # line of the failing command.
      upto=$(grep -n '^op\. sys\. refuses to provide memory$' "$d/log" | head -1 | cut -d: -f1)
      last=$(head -n $((upto - 1)) "$d/log" | grep -n '^\. ' | tail -1 | cut -d: -f1)
      cmp -s <(head -n "${last:-0}" "$d/log") <(head -n "${last:-0}" "$ref/log") ||
        { echo "$t threads, call $k refused: the log before the failure differs"
          diff <(head -n "${last:-0}" "$d/log") <(head -n "${last:-0}" "$ref/log") | head -10; }
    fi
    # Every file left is one the unlimited run wrote, whole: no partial
    # file and no temporary (the session's temporaries are kept here too).
    for f in "$d"/*; do
      b=$(basename "$f")
      case $b in mix.do|mix.log|log|stdout|stderr|status|count) continue ;; esac
      if [ ! -e "$ref/$b" ]; then echo "$t threads, call $k refused: $b left"
      elif ! cmp -s <(bytes "$f") <(bytes "$ref/$b"); then echo "$t threads, call $k refused: $b differs from the unlimited run's"
      fi
    done
  } > "verdict.$t.$k"
  rm -rf "$d" "$work/prefs.$d"
}
# check_state THREADS K: state.do with call K refused runs to its end, or
# ends with r(909) where no step caught it; never an assertion, never a
# signal, no temporary left.
check_state() {
  local t=$1 k=$2 d="s$1.$2" st f
  run "$d" "$t" "$k" state
  {
    st=$(cat "$d/status")
    if [ "$st" -gt 128 ]; then
      echo "state, $t threads, call $k refused: ended by a signal ($st)"; sed 's/^/  /' "$d/stderr" | head -5; tail -5 "$d/log"
    elif [ "$st" = 0 ]; then
      grep -q '^done$' "$d/log" || { echo "state, $t threads, call $k refused: exit 0 before the end"; tail -8 "$d/log"; }
    elif [ "$(grep -m1 '^r([0-9]*);$' "$d/log")" != 'r(909);' ]; then
      echo "state, $t threads, call $k refused: status $st"; tail -12 "$d/log"
    fi
    for f in "$d"/*; do
      case $(basename "$f") in state.do|state.log|log|stdout|stderr|status|count|u.dta|half.dta|keys.dta) continue ;; esac
      echo "state, $t threads, call $k refused: $(basename "$f") left"
    done
  } > "verdict.s$t.$k"
  rm -rf "$d" "$work/prefs.$d"
}
export -f run bytes check check_state
export prog work

# calls COUNT SAMPLE: every k from 1 to COUNT, or an even sample of SAMPLE.
calls() {
  if [ "$1" -le "$2" ]; then seq 1 "$1"; else
    awk -v n="$1" -v m="$2" 'BEGIN { for (i = 0; i < m; i++) print 1 + int(i * n / m) }'
  fi
}

fail=0
for t in 1 4; do
  run "ref.$t" "$t" 0
  ref="ref.$t"
  [ "$(cat $ref/status)" = 0 ] || { echo "$t threads: the run without failures ends with $(cat $ref/status)"; cat $ref/log; exit 1; }
  count=$(cat "$ref/count")
  calls "$count" "$SAMPLE" | sed "s/^/$t /" | xargs -P 8 -n 2 bash -c 'check "$@"' _
  for v in verdict.$t.*; do
    [ -s "$v" ] && { cat "$v"; fail=1; }
  done
  run "sref.$t" "$t" 0 state
  [ "$(cat sref.$t/status)" = 0 ] || { echo "state, $t threads: the run without failures ends with $(cat sref.$t/status)"; cat sref.$t/log; exit 1; }
  count=$(cat "sref.$t/count")
  calls "$count" "$STATE_SAMPLE" | sed "s/^/$t /" | xargs -P 8 -n 2 bash -c 'check_state "$@"' _
  for v in verdict.s$t.*; do
    [ -s "$v" ] && { cat "$v"; fail=1; }
  done
done
exit $fail
