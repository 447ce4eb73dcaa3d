#!/usr/bin/env bash
# The pooled kernels under a limit on the address space (ulimit -v): at the
# least room in which one thread runs the case through, and at less room
# than one thread needs, the case at 15 and at 1024 threads gives one
# thread's log, files and exit status, never an end by a signal; and the
# commands at the edge of one thread's room (save, use, preserve, _merge
# with update replace, a by-group generate, Tovi's nv_data) the same from
# the least room found by bisection to 7% above it (at the least room
# itself a run at more threads may instead end with r(909), never by a
# signal).  Only in the optimised
# build: the sanitizers reserve terabytes of address space.
set -u
prog=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

# Kilobytes of address space: one thread runs every case through at ROOM
# (the least found, about 133 MB, with 3 MB to spare), and has no room for
# the data (set memory) at SHORT.
ROOM=136000
SHORT=131000

data='set memory 60m
set obs 400000
generate double x = _n/7
generate y = mod(_n,500)'
sample='preserve
keep if _n <= 200000
save u, replace
restore'
declare -A cases=(
  [outsheet]="$data
outsheet x y using out.csv, comma replace"
  [outfile]="$data
outfile x y using out.raw, replace"
  [insheet]="set memory 60m
insheet using in.csv"
  [tabulate]="$data
tabulate y"
  [merge]="$data
$sample
_merge using u"
  [append]="$data
$sample
append using u"
  [sort]="$data
sort y x"
)

# The text insheet reads, made without a limit.
printf '%s\noutsheet x y using in.csv, comma replace\n' "$data" > make.do
NUVRA_THREADS=1 "$prog" -q -b do make.do </dev/null >/dev/null 2>&1 || { echo "in.csv not made"; exit 1; }

# The commands at the edge of the room one thread needs: at the least
# limit at which one thread runs the case through (found by bisection) and
# a little above it, every thread count gives one thread's log, files and
# status, and a little below it no run ends by a signal.
keys='preserve
keep y
sort y
by y: keep if _n == 1
generate double x = y / 3
save keys, replace
restore'
declare -A edges=(
  [save]="$data
save s1, replace"
  [use]="$data
save s1, replace
drop _all
use s1"
  [preserve]="$data
preserve
keep if y < 100
restore"
  [update]="$data
$keys
replace x = . if mod(_n, 3) == 0
sort y
_merge y using keys, update replace"
  [bygen]="$data
bysort y (x): generate double m = sum(x)"
  [tovi]="$data
generate double z = x * y
tovi
X = nv_data(., (\"x\", \"y\", \"z\"))
printf(\"%g %g\\n\", rows(X), colsum(X)[3])
end"
)

# run CASE LIMIT THREADS [NAME]: the case in a folder of its own (named
# CASE.NAME.THREADS, NAME the limit unless given); its status in the
# folder's file status.
run() {
  local dir="$1.${4:-$2}.$3"
  mkdir "$dir"
  ln in.csv "$dir/" 2>/dev/null || cp in.csv "$dir/"
  printf '%s\n_datasignature\ndisplay _N " " c(k)\n' "${cases[$1]-${edges[$1]}}" > "$dir/$1.do"
  (cd "$dir" && ulimit -v "$2" && NUVRA_THREADS=$3 NUVRA_PREFS_DIR="$work" NUVRATMP="$work/$dir" \
    "$prog" -q -b do "$1.do" </dev/null >stdout 2>stderr; echo $? > status)
}

# signals CASE NAME THREADS...: no run of the case in CASE.NAME.THREADS
# ended by a signal.
signals() {
  local c=$1 name=$2 t st
  shift 2
  for t in "$@"; do
    st=$(cat "$c.$name.$t/status")
    if [ "$st" -gt 128 ]; then
      echo "$c at $name: $t threads ended by a signal ($st)"; sed 's/^/  /' "$c.$name.$t/stderr" | head -5; fail=1
    fi
  done
}

# same CASE NAME THREADS...: those runs end without a signal and give the
# first one's (one thread's) status, files and log.
same() {
  local c=$1 name=$2 one="$1.$2.$3" st t d f
  shift 2
  signals "$c" "$name" "$@"
  st=$(cat "$one/status")
  for t in "${@:2}"; do
    d="$c.$name.$t"
    [ "$(cat "$d/status")" = "$st" ] || { echo "$c at $name: $t threads end with $(cat "$d/status"), one thread with $st"; fail=1; }
    for f in "$one"/*; do
      case $(basename "$f") in stdout|stderr|status|in.csv) continue ;; esac
      cmp -s "$f" "$d/$(basename "$f")" || {
        echo "$c at $name: $t threads: $(basename "$f") differs from one thread's"
        diff "$f" "$d/$(basename "$f")" 2>/dev/null | head -20; fail=1; }
    done
    for f in "$d"/*; do [ -e "$one/$(basename "$f")" ] || { echo "$c at $name: $t threads wrote $(basename "$f")"; fail=1; }; done
  done
}

# refused_or_same CASE NAME THREADS...: at one thread's least room itself,
# where one thread's run has less than 64 KB to spare, a run at more
# threads may find no memory where one thread just did: the C library's
# heap keeps the room a pooled path's buffers gave back in pieces that
# depend on where the program's own sections lie.  Such a run ends at
# that command with the memory error, r(909); any other run gives one
# thread's status, files and log, and none ends by a signal.
refused_or_same() {
  local c=$1 name=$2 t d log keep=()
  shift 2
  signals "$c" "$name" "$@"
  keep=("$1")
  for t in "${@:2}"; do
    d="$c.$name.$t"
    log=$(tr -d '\r' < "$d/$c.log")
    if [ "$(cat "$d/status")" = 1 ] && grep -q '^op\. sys\. refuses to provide memory$' <<<"$log" &&
       [ "$(tail -n 1 <<<"$log")" = 'r(909);' ]; then
      continue
    fi
    keep+=("$t")
  done
  [ "${#keep[@]}" -gt 1 ] && same "$c" "$name" "${keep[@]}"
}

fail=0
for c in "${!edges[@]}"; do
  # The least limit in kilobytes at which one thread runs the case through,
  # to 64 KB.
  lo=$SHORT hi=400000
  run "$c" $hi 1 "b$hi"
  [ "$(cat "$c.b$hi.1/status")" = 0 ] || { echo "$c: one thread fails at $hi KB"; cat "$c.b$hi.1/$c.log"; fail=1; continue; }
  while [ $((hi - lo)) -gt 64 ]; do
    mid=$(((lo + hi) / 2))
    run "$c" $mid 1 "b$mid"
    st=$(cat "$c.b$mid.1/status")
    if [ "$st" = 0 ]; then hi=$mid; else lo=$mid; fi
    [ "$st" -gt 128 ] && { echo "$c at $mid KB: one thread ended by a signal ($st)"; fail=1; }
    rm -rf "$c.b$mid.1"
  done
  least=$hi
  for pct in 0 1 2 4 7; do
    limit=$((least + least * pct / 100))
    for t in 1 3 15 1024; do run "$c" "$limit" "$t" "p$pct" & done
    wait
    [ "$(cat "$c.p$pct.1/status")" = 0 ] || { echo "$c at $limit KB (+$pct%): one thread ends with $(cat "$c.p$pct.1/status")"; fail=1; }
    if [ "$pct" = 0 ]; then refused_or_same "$c" "p$pct" 1 3 15 1024; else same "$c" "p$pct" 1 3 15 1024; fi
    rm -rf "$c.p$pct".*
  done
  # Below the least room: no signal at any thread count.
  limit=$((least - least / 100))
  for t in 1 3 15 1024; do run "$c" "$limit" "$t" below & done
  wait
  signals "$c" below 1 3 15 1024
  rm -rf "$c".*
done

for c in "${!cases[@]}"; do
  for limit in $ROOM $SHORT; do
    for t in 1 15 1024; do run "$c" "$limit" "$t" & done
    wait
    one="$c.$limit.1"
    st=$(cat "$one/status")
    if [ "$limit" = $ROOM ] && [ "$st" != 0 ]; then
      echo "$c at $limit KB: one thread ends with $st (the least room has grown?)"; fail=1
    fi
    if [ "$limit" = $SHORT ] && [ "$st" = 0 ]; then
      echo "$c at $limit KB: one thread runs through"; fail=1
    fi
    same "$c" "$limit" 1 15 1024
  done
done
exit $fail
