#!/bin/sh
# Runs bench_rows (its path as $1) and bench/rows.R (the median of three
# runs) at each given number of observations and prints, per step, the
# processor seconds of each and their ratio, Nuvra / R (at most 1 is the
# goal).  Usage: bench/rows_vs_r.sh build-bench/bench/bench_rows 1000000 10000000
set -u
prog=$1; shift
here=$(dirname "$0")
for n in "$@"; do
  r=$( (Rscript "$here/rows.R" "$n"; Rscript "$here/rows.R" "$n"; Rscript "$here/rows.R" "$n") |
       sort -k2,2 -k3,3n | awk '{a[$2] = a[$2] " " $3} END {for (k in a) {split(a[k], v, " "); print k, v[2]}}') || exit 1
  NUVRA_BENCH_OBS=$n "$prog" --benchmark_format=csv 2>/dev/null | tr -d '"' |
    awk -F, -v n="$n" -v r="$r" '
      BEGIN { k = split(r, lines, "\n"); for (i = 1; i <= k; ++i) { split(lines[i], f, " "); rs[f[1]] = f[2] } }
      NR == 1 { for (i = 1; i <= NF; ++i) col[$i] = i; next }
      /^BM_/ { name = $1; sub(/^BM_/, "", name); sub(/\/.*/, "", name); v = $col["cpu_s"];
               printf "%-16s N=%-9s nuvra %8.3f s  R %8.3f s  ratio %5.2f\n", name, n, v, rs[name], rs[name] > 0 ? v / rs[name] : 0 }'
done
