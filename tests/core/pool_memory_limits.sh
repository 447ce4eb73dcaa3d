#!/usr/bin/env bash
# The pooled kernels under a limit on the address space (ulimit -v): at the
# least room in which one thread runs the case through, and at less room
# than one thread needs, the case at 15 and at 1024 threads gives one
# thread's log, files and exit status, never an end by a signal.  Only in
# the optimised build: the sanitizers reserve terabytes of address space.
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

# run CASE LIMIT THREADS: the case in a folder of its own; its status in
# the folder's file status.
run() {
  local dir="$1.$2.$3"
  mkdir "$dir"
  cp in.csv "$dir/"
  printf '%s\n_datasignature\ndisplay _N " " c(k)\n' "${cases[$1]}" > "$dir/$1.do"
  (cd "$dir" && ulimit -v "$2" && NUVRA_THREADS=$3 NUVRA_PREFS_DIR="$work" NUVRATMP="$work/$dir" \
    "$prog" -q -b do "$1.do" </dev/null >stdout 2>stderr; echo $? > status)
}

fail=0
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
    for t in 1 15 1024; do
      d="$c.$limit.$t"
      s=$(cat "$d/status")
      if [ "$s" -gt 128 ]; then
        echo "$c at $limit KB, $t threads: ended by a signal ($s)"; sed 's/^/  /' "$d/stderr"; fail=1; continue
      fi
      [ "$t" = 1 ] && continue
      [ "$s" = "$st" ] || { echo "$c at $limit KB, $t threads: status $s, one thread's $st"; fail=1; }
      for f in "$one"/*; do
        case $(basename "$f") in stdout|stderr|status|in.csv) continue ;; esac
        if ! cmp -s "$f" "$d/$(basename "$f")"; then
          echo "$c at $limit KB, $t threads: $(basename "$f") differs from one thread's"
          diff "$f" "$d/$(basename "$f")" 2>/dev/null | head -20; fail=1
        fi
      done
      for f in "$d"/*; do [ -e "$one/$(basename "$f")" ] || { echo "$c at $limit KB, $t threads: $(basename "$f") written, not by one thread"; fail=1; }; done
    done
  done
done
exit $fail
