#!/usr/bin/env bash
# Runs the side-by-side workload in Nuvra and, where Rscript with
# data.table is installed, in R, RUNS times each in turn, and prints per step
# the median seconds of each and their ratio (Nuvra / R).  Both read the
# same text file in the import step (the one Nuvra's outsheet wrote).
# Usage: bench/rcompare/run.sh [--threads] [N [RUNS [NUVRA]]]
#   (defaults 1000000, 5, build-bench/nuvra)
# Without --threads each program runs on one thread (NUVRA_THREADS=1,
# data.table's setDTthreads(1)); with it Nuvra runs at its default thread
# count and data.table on every processor (setDTthreads(0)).
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
threads=0
if [ "${1:-}" = --threads ]; then
  threads=1
  shift
fi
N="${1:-1000000}"
RUNS="${2:-5}"
NUVRA="$(realpath "${3:-$here/../../build-bench/nuvra}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/workload.do" "$here/workload.R" "$work/"
cd "$work"
# The BLAS of either program and R's own stay on one thread; the thread
# counts compared are Nuvra's pool and data.table's.
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
if [ "$threads" = 1 ]; then
  unset NUVRA_THREADS
  rarg=threads
else
  export NUVRA_THREADS=1
  rarg=one
fi
have_r=0
if command -v Rscript >/dev/null && Rscript -e 'library(data.table)' >/dev/null 2>&1; then have_r=1; fi
# Memory for twice the observations (the merges and append hold both
# datasets) in records of at least 200 bytes and their map entries, within
# the 4095 MB limit.
mb=$(( N * 2 * 204 / 1048576 + 64 ))
[ "$mb" -gt 4095 ] && mb=4095
for r in $(seq "$RUNS"); do
  "$NUVRA" -m"$mb" -b do workload.do "$N" keep >/dev/null
  grep '^STEP' workload.log | sed "s/^STEP/N$r/" >> times.txt
  if [ "$have_r" = 1 ]; then
    Rscript workload.R "$N" "$rarg" | grep '^STEP' | sed "s/^STEP/R$r/" >> times.txt
  fi
  rm -f rc_data.csv
done
if [ "$threads" = 1 ]; then
  echo "N=$N; Nuvra at its default thread count, data.table on every processor; $(env -u OMP_NUM_THREADS nproc) processors"
else
  echo "N=$N; one thread each; $(env -u OMP_NUM_THREADS nproc) processors"
fi
python3 - "$RUNS" "$have_r" <<'PY'
import statistics, sys
runs, have_r = int(sys.argv[1]), sys.argv[2] == "1"
t = {}
order = []
for line in open("times.txt"):
    who, name, sec = line.split()
    key = (who[0], name)
    if name not in order: order.append(name)
    t.setdefault(key, []).append(float(sec))
print(f"{'step':20s} {'Nuvra s':>9s} {'R s':>9s} {'ratio':>7s}   (medians of {runs})")
for name in order:
    n = statistics.median(t[("N", name)]) if ("N", name) in t else float("nan")
    if have_r and ("R", name) in t:
        r = statistics.median(t[("R", name)])
        ratio = n / r if r > 0 else float("inf")
        print(f"{name:20s} {n:9.3f} {r:9.3f} {ratio:7.2f}")
    else:
        print(f"{name:20s} {n:9.3f}")
PY
