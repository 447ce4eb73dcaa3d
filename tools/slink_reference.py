#!/usr/bin/env python3
"""Reference pointer representation for the single-linkage tests in
tests/multivar/cluster_hier.do (not run by CI; its output is pasted into
the test as `matrix input` lines).

SLINK as Sibson's paper gives it (R. Sibson, "SLINK: an optimally efficient
algorithm for the single-link cluster method", 1973): points are added one
at a time; each earlier point keeps pi, the last point it is joined to, and
lambda, the level of that join.  The dissimilarities are exact fractions
(squared Euclidean, city-block) and the Euclidean levels are the square
roots of the squared ones, taken in 50-digit decimal arithmetic.

With the argument "binary" it gives Jaccard's internal dissimilarity
1 - a/(v - d) (0 when both points have no present value) on the 10 x 6 0/1
fixture of tools/dissim_reference.py, for tests/multivar/cluster_slink.do;
the levels are then reported as similarities, 1 - lambda.

Usage: tools/slink_reference.py tests/multivar/cluster_hier.csv | binary
"""
import csv
import sys
from decimal import Decimal, getcontext
from fractions import Fraction as F

getcontext().prec = 50
INF = None


def slink(n, dist):
    pi = [0] * n
    lam = [INF] * n
    M = [F(0)] * n

    def ge(a, b):  # a >= b with INF as infinity
        return a is INF or (b is not INF and a >= b)

    for c in range(n):
        pi[c] = c
        lam[c] = INF
        for i in range(c):
            M[i] = dist(i, c)
        for i in range(c):
            p = pi[i]
            if ge(lam[i], M[i]):
                if not ge(lam[i], M[p]):
                    M[p] = lam[i]
                lam[i] = M[i]
                pi[i] = c
            elif not ge(M[i], M[p]):
                M[p] = M[i]
        for i in range(c):
            if ge(lam[i], lam[pi[i]]):
                pi[i] = c
    return pi, lam


def binary():
    sys.path.insert(0, __file__.rsplit("/", 1)[0])
    from dissim_reference import BIN
    X = [[v != 0 for v in r] for r in BIN]

    def jaccard(i, j):
        a = sum(1 for p, q in zip(X[i], X[j]) if p and q)
        d = sum(1 for p, q in zip(X[i], X[j]) if not p and not q)
        v = len(X[i])
        return F(0) if d == v else 1 - F(a, v - d)

    pi, lam = slink(len(X), jaccard)
    print(f"matrix input PI_J = ({', '.join(str(p + 1) for p in pi)})")
    cells = [format(float(1 - v), ".17g") if v is not INF else "." for v in lam]
    print(f"matrix input LAM_J = ({', '.join(cells)})")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "binary":
        return binary()
    path = sys.argv[1] if len(sys.argv) > 1 else "tests/multivar/cluster_hier.csv"
    with open(path) as f:
        X = [[F(r["x1"]), F(r["x2"]), F(r["x3"])] for r in csv.DictReader(f)]
    n = len(X)
    measures = {
        "L2squared": lambda i, j: sum((a - b) ** 2 for a, b in zip(X[i], X[j])),
        "L1": lambda i, j: sum(abs(a - b) for a, b in zip(X[i], X[j])),
    }
    for name, dist in measures.items():
        pi, lam = slink(n, dist)
        print(f"matrix input PI_{name} = ({', '.join(str(p + 1) for p in pi)})")
        cells = [format(float(v), ".17g") if v is not INF else "." for v in lam]
        print(f"matrix input LAM_{name} = ({', '.join(cells)})")
        if name == "L2squared":
            roots = [format(float((Decimal(v.numerator) / Decimal(v.denominator)).sqrt()), ".17g")
                     if v is not INF else "." for v in lam]
            print(f"matrix input PI_L2 = ({', '.join(str(p + 1) for p in pi)})")
            print(f"matrix input LAM_L2 = ({', '.join(roots)})")


if __name__ == "__main__":
    main()
