"""Exact regression quantiles of the fixtures of tests/estim/qreg.csv.

The fit minimises sum w_i rho_q(y_i - x_i'b), rho_q(r) = 2q r for r > 0 and
2(q - 1) r otherwise.  An optimum lies at a basic solution through k
observations, so every k-subset is solved in fractions and the least
objective kept (the fixtures have a unique optimum).  The posted figures
follow from the exact residuals: q_v, the raw sum of deviations about it,
and the sparsity window j1, j2 and f_r.  Prints the scalars and matrices
the test reads (analytic weights scaled to sum to the count, as the sample
holds them).  Run by hand:
    python3 tools/qreg_reference.py tests/estim/qreg.csv
"""
import csv
import itertools
import math
import sys
from fractions import Fraction as F


def solve(A, y):
    """A b = y in fractions; None when A is singular."""
    k = len(A)
    M = [list(A[i]) + [y[i]] for i in range(k)]
    for c in range(k):
        p = next((r for r in range(c, k) if M[r][c] != 0), None)
        if p is None:
            return None
        M[c], M[p] = M[p], M[c]
        for r in range(k):
            if r != c and M[r][c] != 0:
                f = M[r][c] / M[c][c]
                M[r] = [a - f * b for a, b in zip(M[r], M[c])]
    return [M[i][k] / M[i][i] for i in range(k)]


def rho(q, r):
    return 2 * q * r if r > 0 else 2 * (q - 1) * r


def fit(X, y, w, q):
    n, k = len(X), len(X[0])
    best, bb, ties = None, None, 0
    for S in itertools.combinations(range(n), k):
        b = solve([X[i] for i in S], [y[i] for i in S])
        if b is None:
            continue
        f = sum(w[i] * rho(q, y[i] - sum(a * c for a, c in zip(X[i], b))) for i in range(n))
        if best is None or f < best:
            best, bb = f, b
    return bb, best


def posting(X, y, w, q, b, weighted):
    n, k = len(X), len(X[0])
    W = sum(w)
    order = sorted(range(n), key=lambda i: y[i])
    if not weighted:
        pos = min(max(math.floor((n + 1) * q), 1), n)
    else:
        c, pos = F(0), n
        for p, i in enumerate(order, 1):
            c += w[i]
            if c / W >= q:
                pos = p
                break
    qv = y[order[pos - 1]]
    rdev = sum(w[i] * rho(q, y[i] - qv) for i in range(n))
    res = [y[i] - sum(a * c for a, c in zip(X[i], b)) for i in range(n)]
    order = sorted(range(n), key=lambda i: res[i])
    rs = [None] + [res[i] for i in order]
    ws = [None] + [w[i] for i in order]
    c, p = F(0), n
    for j in range(1, n + 1):
        c += ws[j]
        if c / W >= q:
            p = j
            break
    above = c - q * W
    below = ws[p] - above
    r = math.sqrt(W)
    j1 = p
    while j1 < n and not (rs[j1] > 0 and above >= r):
        j1 += 1
        above += ws[j1]
    above = min(above, r)
    j2 = p
    while j2 > 1 and not (rs[j2] < 0 and below >= r):
        j2 -= 1
        below += ws[j2]
    below = min(below, r)
    fr = rs[j1] - rs[j2]
    if fr > 0:
        fr = ((above + below - k) / W) / fr
    return qv, rdev, j1, j2, fr


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "qreg.csv"
    with open(path) as f:
        rows = list(csv.DictReader(f))
    y = [F(r["y"]) for r in rows]
    X = [[F(r["x1"]), F(r["x2"]), F(1)] for r in rows]
    for q in ("0.5", "0.25", "0.9"):
        for wt in ("", "aw", "fw"):
            w = [F(r["w"]) if wt else F(1) for r in rows]
            if wt == "aw":  # analytic weights are scaled to sum to the count
                w = [v * len(w) / sum(w) for v in w]
            qq = F(q)
            b, f = fit(X, y, w, qq)
            qv, rdev, j1, j2, fr = posting(X, y, w, qq, b, bool(wt))
            tag = "%s%s" % (q[2:], wt)
            print("matrix r_b_%s = (%s)" % (tag, ", ".join("%.17g" % float(v) for v in b)))
            print("scalar r_adev_%s = %.17g" % (tag, float(f)))
            print("scalar r_qv_%s = %.17g" % (tag, float(qv)))
            print("scalar r_rdev_%s = %.17g" % (tag, float(rdev)))
            print("scalar r_j1_%s = %d" % (tag, j1))
            print("scalar r_j2_%s = %d" % (tag, j2))
            print("scalar r_fr_%s = %.17g" % (tag, float(fr)))


main()
