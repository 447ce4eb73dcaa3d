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
# A third (every k its commands reach at 1 and 4 threads with one call
# refused, an even sample of 200 with every call from the k-th on refused)
# runs programs with sortpreserve and preserve, preserve, restore, save and
# insheet under capture on files of long names, and asserts the session
# after each: the next two lines run and show, the data and their
# signature, c(changed), c(filename), the sort list and no snapshot left
# active.  The mixed do-file runs under the lasting shortage too (an even
# sample of 120 k).  A fourth (at 4 threads, each step's own calls or an
# even sample of 40 of them, and 60 k of a lasting shortage) runs each caller of the index sorts, closes
# that commit a file and a by-group generate under capture: each answers
# 0, or 909 said once, never a Break.
set -u
prog=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
SAMPLE=500
STATE_SAMPLE=250
SUSTAIN_SAMPLE=120
REFUSE_STEP_SAMPLE=40
REFUSE_SUSTAIN_SAMPLE=60
WHOLE_SUSTAIN_SAMPLE=200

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

# What a command leaves when its unwinding met a refused allocation: each
# step runs under capture, is followed by two lines that must run and show
# (a stuck quiet level hides them), and by the checks of the session.  The
# file names are longer than the library keeps in place, so their copies
# ask the heap.
cat > whole.do <<'DO'
set obs 1500
generate long id = _n
generate double y = mod(_n * 17, 101)
generate str18 s = "s" + string(mod(_n * 7, 97))
sort id
save a_rather_long_file_name_0123, replace
outsheet id y s using a_rather_long_text_file_name.csv in 1/200, comma replace
use a_rather_long_file_name_0123, clear
quietly _datasignature
global sig "`r(datasignature)'"
global fn "`c(filename)'"
program define keep_order, sortpreserve
  sort y
end
program define snap
  preserve
  drop in 1/2
  sort y
end
* whole CHANGED [ORDER]: the session as before the step: the data (their
* order too unless ORDER is 0), the file name, the change flag, the sort list.
program define whole
  args changed order
  quietly _datasignature
  if "`order'" != "0" assert "`r(datasignature)'" == "$sig"
  assert _N == 1500 & c(k) == 3
  assert "`c(filename)'" == "$fn"
  assert c(changed) == `changed'
  if "`order'" != "0" assert "`: sortedby'" == "id"
end
* A sortpreserve program: a refused restoring sort may leave its order.
capture noisily keep_order
local rc = _rc
display "next 1 " `rc'
display "next 1 again"
capture restore
assert _rc == 622
if `rc' == 909 whole 0 0
else whole 0
sort id
* A program's preserve, restored when it ends.
capture noisily snap
local rc = _rc
display "next 2 " `rc'
display "next 2 again"
capture restore
assert _rc == 622
whole 0
replace y = y + 1
replace y = y - 1
* preserve keeps the data changed and named as they were.
capture noisily preserve
local rc = _rc
display "next 3 " `rc'
display "next 3 again"
whole 1
capture restore
assert _rc == cond(`rc', 622, 0)
* A restore that put the data back leaves no snapshot active.
capture noisily preserve
local rc = _rc
display "next 4 " `rc'
display "next 4 again"
local rc5 = 0
if `rc' == 0 {
  drop in 1/2
  capture noisily restore
  local rc5 = _rc
  local n = _N
  replace y = y + 1 in 1
  capture restore
  if `n' == 1500 assert _rc == 622
  else assert `rc5' == 909 & _rc == 0 & _N == 1500
  replace y = y - 1 in 1
}
display "next 5 " `rc5'
display "next 5 again"
whole 1
* A save that wrote the file is answered as done.
capture noisily save a_rather_long_file_name_0123, replace
local rc = _rc
display "next 6 " `rc'
display "next 6 again"
local changed = `rc' != 0
whole `changed'
capture noisily quietly sort y
display "next 7 " _rc
display "next 7 again"
sort id
* An insheet that loaded every row is answered as done.
capture noisily insheet using a_rather_long_text_file_name.csv, clear
local rc = _rc
display "next 8 " `rc'
display "next 8 again"
if `rc' == 0 assert _N == 200 & c(k) == 3
if `rc' == 909 assert _N < 200 | c(k) < 3
display "done"
DO

# Where a refusal is answered as a code: each caller of the index sorts, a
# postfile and a file handle whose closes ask the heap for the names of
# their commit, a by-group generate, and commands whose kernels run on the
# pool (whose report says no shortage).  Every step runs under capture and
# shows its code: 0, or 909 said once, never a Break or another code; a
# refused by-group generate leaves the change flag as it was.
cat > refuse.do <<'DO'
set memory 200m
set obs 70000
generate double x = mod(_n * 7919, 100003) / 7
generate double y = mod(_n * 104729, 99991) / 3
generate long g = ceil(_n / 4)
generate byte d = mod(_n, 4) == 0
generate double a = mod(_n * 31, 977)
generate double c = mod(_n * 17, 101)
sort g
program define step
  capture noisily `0'
  display "step " _rc
end
step summarize x, detail
step _pctile x, p(10 50 90)
step _clogit d x, group(g)
step serset create c a, sort(a c) omitnothing
step serset create_xmedians c a, bands(8)
step _cluster x y if _n <= 3000, L2 kmeans(3) generate(km) medians
capture drop km
step postfile hpost double(a b) using a_rather_long_postfile_name_xyz, replace
step postclose hpost
step file open fh using a_rather_long_text_file_name_abc.txt, write replace
step file write fh "line" _n
step file close fh
preserve
keep in 1/20000
keep g x
save refuse_data, replace
local ch = c(changed)
step by g: generate double m = sum(x)
display "changed " c(changed) " was " `ch'
restore
step tabulate d
step generate double z = x * 2
step replace z = z + y
step by g: replace z = sum(x)
step sort y
step save refuse_big, replace
step use refuse_big, clear
step append using refuse_data
sort g
step _merge g using refuse_data, update replace
step outsheet x y using refuse.csv, comma replace
step insheet using refuse.csv, clear
step graph7 y x, connect(l) sort saving(g1, replace)
step graph7 y, box
step graph7 y x, matrix connect(l)
step graph7 y x, connect(m) bands(8)
DO

# run DIR THREADS K [DO]: the do-file DO (mix) in a folder of its own (K 0
# fails nothing; with SUSTAIN=1 every call from the K-th on fails); its exit
# status in the folder's file status, its log without carriage returns in
# log, the count of calls in count (in cmds up to the last command's end).
run() {
  local do=${4:-mix}
  mkdir -p "$1"
  cp "$do.do" "$1/"
  (cd "$1" && NUVRA_THREADS=$2 NUVRA_TEST_NEW_FAIL=$3 NUVRA_TEST_NEW_SUSTAIN=${SUSTAIN:-0} \
    NUVRA_TEST_NEW_COUNT=count NUVRA_TEST_NEW_COUNT_CMDS=cmds NUVRA_PREFS_DIR="$work/prefs.$1" \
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

# files_left DIR REF DO SNAP WHAT: what DIR holds besides the do-file DO,
# the run's own files and the kept snapshot SNAP that REF does not hold
# with the same bytes, each said in a line that begins with WHAT.
files_left() {
  local f b
  for f in "$1"/*; do
    b=$(basename "$f")
    case $b in "$3.do"|"$3.log"|log|stdout|stderr|status|count|cmds|"$4") continue ;; esac
    if [ ! -e "$2/$b" ]; then echo "$5: $b left"
    elif ! cmp -s <(bytes "$f") <(bytes "$2/$b"); then echo "$5: $b differs from the unlimited run's"
    fi
  done
}

# signalled DIR WHAT: true, with what the run said, when it ended by a signal.
signalled() {
  local st
  st=$(cat "$1/status")
  [ "$st" -gt 128 ] || return 1
  echo "$2: ended by a signal ($st)"; sed 's/^/  /' "$1/stderr" | head -5; tail -5 "$1/log"
}

# kept DIR: the run ended as a snapshot that cannot be read back ends the
# program (status 2, the code and the snapshot's name said), the snapshot
# left whole for the user; its name, else nothing and false.
kept() {
  local f
  [ "$(cat "$1/status")" = 2 ] || return 1
  f=$(grep -m1 '^2 .*NV_[0-9]*\.tmp$' "$1/log" | cut -d' ' -f2-)
  [ -n "$f" ] && [ -s "$f" ] && basename "$f"
}

# check THREADS K: runs the do-file with call K refused (with SUSTAIN=1
# every call from K on) and compares it with the unlimited run in
# ref.THREADS; what differs goes to the file verdict.THREADS.K
# (verdict.lTHREADS.K), and the run's folder is removed.
check() {
  local t=$1 k=$2 d="k$1.$2" ref="ref.$1" st upto last f what snap=""
  what="$t threads, call $k refused"
  if [ "${SUSTAIN:-0}" = 1 ]; then d="l$1.$2"; what="$t threads, calls from $k refused"; fi
  run "$d" "$t" "$k"
  {
    st=$(cat "$d/status")
    if signalled "$d" "$what"; then
      :
    elif [ "$st" = 0 ]; then
      cmp -s "$ref/log" "$d/log" || { echo "$what: exit 0 with another log"; diff "$ref/log" "$d/log" | head -10; }
      # A run that went through wrote every file.
      for f in "$ref"/*; do [ -e "$d/$(basename "$f")" ] || echo "$what: no $(basename "$f")"; done
    elif [ "${SUSTAIN:-0}" = 1 ] && snap=$(kept "$d"); then
      :
    elif [ "$(grep -m1 '^r([0-9]*);$' "$d/log")" != 'r(909);' ] ||
         ! grep -q '^op\. sys\. refuses to provide memory$' "$d/log"; then
      echo "$what: status $st without r(909)"; tail -8 "$d/log"
    else
      # r(909) ends the do-file: the log is the unlimited one's up to the
      # line of the failing command.
      upto=$(grep -n '^op\. sys\. refuses to provide memory$' "$d/log" | head -1 | cut -d: -f1)
      last=$(head -n $((upto - 1)) "$d/log" | grep -n '^\. ' | tail -1 | cut -d: -f1)
      cmp -s <(head -n "${last:-0}" "$d/log") <(head -n "${last:-0}" "$ref/log") ||
        { echo "$what: the log before the failure differs"
          diff <(head -n "${last:-0}" "$d/log") <(head -n "${last:-0}" "$ref/log") | head -10; }
    fi
    # Every file left is one the unlimited run wrote, whole: no partial
    # file and no temporary (the session's temporaries are kept here too)
    # but a snapshot kept for the user.
    files_left "$d" "$ref" mix "$snap" "$what"
  } > "verdict.${d#k}"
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
    if signalled "$d" "state, $t threads, call $k refused"; then
      :
    elif [ "$st" = 0 ]; then
      grep -q '^done$' "$d/log" || { echo "state, $t threads, call $k refused: exit 0 before the end"; tail -8 "$d/log"; }
    elif [ "$(grep -m1 '^r([0-9]*);$' "$d/log")" != 'r(909);' ]; then
      echo "state, $t threads, call $k refused: status $st"; tail -12 "$d/log"
    fi
    for f in "$d"/*; do
      case $(basename "$f") in state.do|state.log|log|stdout|stderr|status|count|cmds|u.dta|half.dta|keys.dta) continue ;; esac
      echo "state, $t threads, call $k refused: $(basename "$f") left"
    done
  } > "verdict.s$t.$k"
  rm -rf "$d" "$work/prefs.$d"
}
# check_whole THREADS K: whole.do with call K refused (with SUSTAIN=1 every
# call from K on) runs to its end with every step's next lines shown, or
# ends with r(909) where no step caught it (or as a snapshot that cannot be
# read back ends the program); never an assertion, never a signal; the files
# left are the unlimited run's, whole, and no temporary.
check_whole() {
  local t=$1 k=$2 d="w$1.$2" ref="wref.$1" st what snap=""
  what="whole, $t threads, call $k refused"
  if [ "${SUSTAIN:-0}" = 1 ]; then d="wl$1.$2"; what="whole, $t threads, calls from $k refused"; fi
  run "$d" "$t" "$k" whole
  {
    st=$(cat "$d/status")
    if signalled "$d" "$what"; then
      :
    elif [ "$st" = 0 ]; then
      grep -q '^done$' "$d/log" || { echo "$what: exit 0 before the end"; tail -12 "$d/log"; }
      cmp -s <(grep '^next [0-9]* again$' "$ref/log") <(grep '^next [0-9]* again$' "$d/log") ||
        { echo "$what: a step's next lines did not show"; grep '^next ' "$d/log" | tr '\n' ' '; echo; }
    elif [ "${SUSTAIN:-0}" = 1 ] && snap=$(kept "$d"); then
      :
    elif [ "$(grep -m1 '^r([0-9]*);$' "$d/log")" != 'r(909);' ]; then
      echo "$what: status $st"; tail -12 "$d/log"
    fi
    files_left "$d" "$ref" whole "$snap" "$what"
  } > "verdict.${d}"
  rm -rf "$d" "$work/prefs.$d"
}
# check_refuse THREADS K [DO]: DO (refuse.do) with call K refused (with
# SUSTAIN=1 every call from K on): every step that showed its code answered 0 with
# no refusal said, or 909 said once (or, after a refused step, the code of
# what that step left undone), never 1; never a signal.  A refusal outside the
# steps ends the do-file, the steps before it judged as the rest.
check_refuse() {
  local t=$1 k=$2 do=${3:-refuse} d="r$1.$2.${3:-refuse}" what
  what="refuse, $t threads, call $k refused"
  if [ "${SUSTAIN:-0}" = 1 ]; then d="rl$1.$2"; what="refuse, $t threads, calls from $k refused"; fi
  run "$d" "$t" "$k" "$do"
  {
    if ! signalled "$d" "$what"; then
      awk -v what="$what" '
        /^\. step / { cmd = substr($0, 8) }
        /^op\. sys\. refuses to provide memory$/ { said++ }
        /^step -?[0-9]+$/ {
          rc = $2
          if (rc == 909 && said != 1) print what ": " cmd ": 909 said " said " times"
          if (rc == 0 && said != 0) print what ": " cmd ": 0 with a refusal said"
          # After a refused step, one that needs its work (a handle, a
          # serset) may fail for want of it; never as a Break.
          if (rc == 1 || (rc != 0 && rc != 909 && !refused)) print what ": " cmd ": answered " rc
          if (rc == 909) refused = 1
          last = rc; said = 0
        }
        /^changed [0-9]+ was [0-9]+$/ {
          if (last == 909 && $2 != $4) print what ": a refused by-group generate changed c(changed) from " $4 " to " $2
        }' "$d/log"
    fi
  } > "verdict.${d}"
  rm -rf "$d" "$work/prefs.$d"
}
export -f run bytes files_left signalled kept check check_state check_whole check_refuse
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
  # The lasting shortage over the mixed do-file, from a call its commands make.
  count=$(cat "$ref/cmds")
  calls "$count" "$SUSTAIN_SAMPLE" | sed "s/^/$t /" | SUSTAIN=1 xargs -P 8 -n 2 bash -c 'check "$@"' _
  run "wref.$t" "$t" 0 whole
  [ "$(cat wref.$t/status)" = 0 ] && grep -q '^done$' "wref.$t/log" ||
    { echo "whole, $t threads: the run without failures ends with $(cat wref.$t/status)"; cat wref.$t/log; exit 1; }
  # Every call the commands make refused, and an even sample of lasting
  # shortages from one of them on.
  count=$(cat "wref.$t/cmds")
  seq 1 "$count" | sed "s/^/$t /" | xargs -P 8 -n 2 bash -c 'check_whole "$@"' _
  calls "$count" "$WHOLE_SUSTAIN_SAMPLE" | sed "s/^/$t /" | SUSTAIN=1 xargs -P 8 -n 2 bash -c 'check_whole "$@"' _
  for v in verdict.l$t.* verdict.w$t.* verdict.wl$t.*; do
    [ -s "$v" ] && { cat "$v"; fail=1; }
  done
done
# The callers that answer a refusal as a code, at 4 threads over data the
# pool sorts.  The refusals of each step come from a few of its calls: the
# do-file cut after each step gives the calls made up to its end, and each
# step's own calls are refused one at a time (an even sample of
# REFUSE_STEP_SAMPLE where there are more), in the do-file cut after it;
# a lasting shortage from an even sample of calls of the whole do-file.
steps=$(grep -c '^step ' refuse.do)
prev=
for i in $(seq 0 "$steps"); do
  awk -v n="$i" '/^step /{ if (++c > n) exit } { print }' refuse.do > "refuse_$i.do"
  run "cut$i" 4 0 "refuse_$i"
  [ "$(cat "cut$i/status")" = 0 ] && ! grep -q '^step [1-9]' "cut$i/log" ||
    { echo "refuse: the run without failures ends with $(cat "cut$i/status")"; cat "cut$i/log"; exit 1; }
  end=$(cat "cut$i/cmds")
  # (The lines before the first step are the other sweeps' to refuse.)
  [ -n "$prev" ] && calls $((end - prev)) "$REFUSE_STEP_SAMPLE" |
    awk -v p="$prev" -v i="$i" '{ print 4, p + $1, "refuse_" i }' >> refuse.calls
  prev=$end
done
xargs -P 8 -n 3 bash -c 'check_refuse "$@"' _ < refuse.calls
calls "$prev" "$REFUSE_SUSTAIN_SAMPLE" | sed "s/^/4 /" | SUSTAIN=1 xargs -P 8 -n 2 bash -c 'check_refuse "$@"' _
for v in verdict.r4.* verdict.rl4.*; do
  [ -s "$v" ] && { cat "$v"; fail=1; }
done
exit $fail
