#!/bin/sh
# Runs bench_rows (its path as $1) and bench/rows.R (the median of three
# runs) at each given number of observations and prints, per step, the
# processor seconds of each and their ratio, Nuvra / R (at most 1 is the
# goal).  Usage: bench/rows_vs_r.sh build-bench/bench/bench_rows 1000000 10000000
set -u
prog=$1; shift
here=$(dirname "$0")
rfile=$(mktemp); bfile=$(mktemp)
trap 'rm -f "$rfile" "$bfile"' EXIT
for n in "$@"; do
  (Rscript "$here/rows.R" "$n"; Rscript "$here/rows.R" "$n"; Rscript "$here/rows.R" "$n") |
    sort -k2,2 -k3,3n | awk '{a[$2] = a[$2] " " $3} END {for (k in a) {split(a[k], v, " "); print k, v[2]}}' > "$rfile"
  NUVRA_BENCH_OBS=$n "$prog" --benchmark_format=csv 2>/dev/null | tr -d '"' > "$bfile"
  awk -v n="$n" '
    FNR == NR { rs[$1] = $2; next }
    FNR == 1 { FS = ","; $0 = $0; for (i = 1; i <= NF; ++i) col[$i] = i; next }
    /^BM_/ { name = $1; sub(/^BM_/, "", name); sub(/\/.*/, "", name); v = $col["cpu_s"];
             printf "%-16s N=%-9s nuvra %8.3f s  R %8.3f s  ratio %5.2f\n", name, n, v, rs[name], (rs[name] > 0 ? v / rs[name] : 0) }
  ' "$rfile" "$bfile"
done
