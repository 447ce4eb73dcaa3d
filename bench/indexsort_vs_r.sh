#!/bin/sh
# Sets `quietly summarize r, detail` at one thread (bench_indexsort's
# BM_SumDetail over distinct doubles) against R's sort, quantile(type = 2),
# mean and var of as many uniform values (the best of three runs), and
# prints both times and their ratio, Nuvra / R (at most 1 is the goal).
# Without R it prints the ratio to the data sort alone.
# Usage: bench/indexsort_vs_r.sh build-bench/bench/bench_indexsort
set -u
prog=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$prog" --benchmark_filter='BM_SumDetail/n:[0-9]+/k977:0/threads:1' --benchmark_format=csv 2>/dev/null | tr -d '"' > "$out"
awk 'FNR == 1 { FS = ","; $0 = $0; for (i = 1; i <= NF; ++i) col[$i] = i; next }
     /^BM_/ { split($1, a, "/"); sub("n:", "", a[2]); print a[2], $col["cpu_s"], $col["ratio"], $col["in_place_ratio"] }' "$out" |
while read -r n secs to_sort in_place; do
  if command -v Rscript > /dev/null 2>&1; then
    r=$(Rscript -e "n <- $n; set.seed(1); x <- runif(n); p <- c(1, 5, 10, 25, 50, 75, 90, 95, 99) / 100
      best <- Inf
      for (k in 1:3) { y <- x; t <- system.time({ s <- sort(y); q <- quantile(y, p, type = 2); m <- mean(y); v <- var(y) })[['elapsed']]; best <- min(best, t) }
      cat(best)")
    awk -v n="$n" -v s="$secs" -v r="$r" -v d="$to_sort" -v ip="$in_place" 'BEGIN {
      printf "summarize, detail  N=%-9s nuvra %7.3f s  R %7.3f s  ratio to R %5.2f  to the data sort %5.2f  in place / rows %5.2f\n", n, s, r, s / r, d, ip }'
  else
    awk -v n="$n" -v s="$secs" -v d="$to_sort" -v ip="$in_place" 'BEGIN {
      printf "summarize, detail  N=%-9s nuvra %7.3f s  ratio to the data sort %5.2f  in place / rows %5.2f\n", n, s, d, ip }'
  fi
done
