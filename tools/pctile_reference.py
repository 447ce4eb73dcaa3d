"""Exact percentiles of the weighted fixture of tests/estim/pctile.csv.

The rule by cumulative weights, in fractions: C_k the weight of the k
smallest values, W the total, q = p/100, t = 1e-7; k the first row with
C_k/W >= q; the mean with the row below when C_k/W >= q + t and
C_(k-1)/W > q - t, the mean with the row above when C_k/W < q + t and
C_(k-1)/W <= q - t (or C_k/W = q).  Prints the scalars the test reads.
Run by hand: python3 tools/pctile_reference.py tests/estim/pctile.csv
"""
import csv
import sys
from fractions import Fraction as F

P = [1, 10, 25, 33, 50, 66.5, 75, 90, 99]


def weighted(rows, p):
    rows = sorted(rows)
    n = len(rows)
    W = sum(w for _, w in rows)
    q, t = F(p) / 100, F(1, 10**7)
    cum = [F(0)]
    for _, w in rows:
        cum.append(cum[-1] + w)
    k = next(i for i in range(1, n + 1) if cum[i] / W >= q)
    x = [None] + [v for v, _ in rows]
    if cum[k] / W >= q + t:
        if cum[k - 1] / W > q - t and k > 1:
            return (x[k - 1] + x[k]) / 2
    elif (cum[k - 1] / W <= q - t or cum[k] / W == q) and k < n:
        return (x[k] + x[k + 1]) / 2
    return x[k]


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "pctile.csv"
    with open(path) as f:
        data = [r for r in csv.DictReader(f) if r["x"] not in ("", "NA")]
    rows = [(F(r["x"]), F(r["w"])) for r in data]
    for i, p in enumerate(P, 1):
        print("scalar r_w_%d = %.17g" % (i, float(weighted(rows, F(str(p))))))


main()
