#!/usr/bin/env python3
"""Reference values of the Tovi linear-algebra tests, in exact arithmetic.

Hilbert matrices n = 2..8: the exact inverse from Gauss-Jordan elimination
over fractions, checked against the closed form the do-file builds, and the
1-norm condition number ||H||_1 * ||H^-1||_1.  Writes
tests/tovi/linalg/hilbert_cond.txt (one line per n: n and the condition).
Symmetric Pascal matrices n = 2..12: their eigenvalues at 50 digits
(mpmath), ascending, into tests/tovi/linalg/pascal_eigen.txt (one line per
n).  The 40 x 25 matrices A_ij = ((37 i + 91 j + 17 s) mod 101) / 101 -
1/2 + 1 / (i + j) (1-based, s = 1..3): their singular values at 50
digits, descending, into tests/tovi/linalg/svd_values.txt (one line per s).
The quad cross-product fixture: x_i = 1e8 + ((i * 7919) mod 13) / 13 - 1/2
for i = 1..200 (each rounded to the nearest double, as the do-file makes
them), its mean d rounded to a double, its sum of squares and its sum of
squared deviations from d in exact fractions, into tests/tovi/linalg/quadcross.txt.
Run once; the tests never run it.
"""
from fractions import Fraction
from math import comb
import os

import mpmath

from regress_exact import solve


def hilbert(n):
    return [[Fraction(1, i + j + 1) for j in range(n)] for i in range(n)]


def inverse(a):
    # Gauss-Jordan elimination in fractions, shared with the regression references.
    return solve(a, [Fraction(0)] * len(a))[1]


def closed_form(n):
    # The element (i, j), 1-based, of the Hilbert inverse.
    return [[(-1) ** (i + j) * (i + j - 1) * comb(n + i - 1, n - j) * comb(n + j - 1, n - i)
             * comb(i + j - 2, i - 1) ** 2 for j in range(1, n + 1)] for i in range(1, n + 1)]


def norm1(a):
    return max(sum(abs(a[i][j]) for i in range(len(a))) for j in range(len(a)))


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "tests", "tovi", "linalg",
                       "hilbert_cond.txt")
    lines = []
    for n in range(2, 9):
        h = hilbert(n)
        e = inverse(h)
        assert e == [[Fraction(x) for x in row] for row in closed_form(n)], n
        lines.append("%d %.17g" % (n, float(norm1(h) * norm1(e))))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


def fixture(name):
    return os.path.join(os.path.dirname(__file__), "..", "tests", "tovi", "linalg", name)


def pascal_eigen():
    mpmath.mp.dps = 50
    lines = []
    for n in range(2, 13):
        p = mpmath.matrix([[comb(i + j, i) for j in range(n)] for i in range(n)])
        ev = sorted(mpmath.eigsy(p, eigvals_only=True))
        lines.append(", ".join(mpmath.nstr(x, 20) for x in ev))
    with open(fixture("pascal_eigen.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def svd_values():
    mpmath.mp.dps = 50
    lines = []
    for s in range(1, 4):
        a = mpmath.matrix(40, 25)
        for i in range(1, 41):
            for j in range(1, 26):
                # The double the do-file computes, then exact from there.
                a[i - 1, j - 1] = mpmath.mpf(((37 * i + 91 * j + 17 * s) % 101) / 101 - 0.5
                                             + 1 / (i + j))
        sv = sorted(mpmath.svd_r(a, compute_uv=False), reverse=True)
        lines.append(", ".join(mpmath.nstr(x, 20) for x in sv))
    with open(fixture("svd_values.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def quadcross():
    xs = [Fraction(1e8 + ((i * 7919) % 13) / 13 - 0.5) for i in range(1, 201)]
    ss = sum(x * x for x in xs)
    # The deviations are taken from the mean rounded to a double, the value
    # the do-file passes; each x - d is then exact in doubles.
    d = Fraction(float(sum(xs) / len(xs)))
    dev = sum((x - d) ** 2 for x in xs)
    with open(fixture("quadcross.txt"), "w") as f:
        f.write("%r %r %r\n" % (float(d), float(ss), float(dev)))


if __name__ == "__main__":
    pascal_eigen()
    svd_values()
    quadcross()
    main()
